import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { PasswordFieldComponent } from '../forms/password-field';
import { TextFieldComponent } from '../forms/text-field';

/** The e-mail and password fields of a sign-in form, bound both ways. */
@Component({
  selector: 'lmt-credential-fields',
  imports: [TextFieldComponent, PasswordFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: contents; }',
  template: `
    <lmt-text-field
      [fieldId]="idPrefix() + '-email'"
      label="login.email"
      type="email"
      name="email"
      autocomplete="username"
      [required]="true"
      [(value)]="email"
    />
    <lmt-password-field
      [fieldId]="idPrefix() + '-password'"
      label="login.password"
      name="password"
      [required]="true"
      [(value)]="password"
    />
  `,
})
export class CredentialFieldsComponent {
  /** Prefix of the inputs' ids, unique on the page. */
  readonly idPrefix = input.required<string>();
  readonly email = model('');
  readonly password = model('');
}
