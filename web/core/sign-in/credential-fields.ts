import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/** The e-mail and password fields of a sign-in form, bound both ways. */
@Component({
  selector: 'lmt-credential-fields',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: contents; }',
  template: `
    <div class="field">
      <label [for]="idPrefix() + '-email'">{{ 'login.email' | t }}</label>
      <input
        [id]="idPrefix() + '-email'"
        type="email"
        name="email"
        autocomplete="username"
        required
        [value]="email()"
        (input)="email.set(valueOf($event))"
      />
    </div>
    <div class="field">
      <label [for]="idPrefix() + '-password'">{{ 'login.password' | t }}</label>
      <input
        [id]="idPrefix() + '-password'"
        type="password"
        name="password"
        autocomplete="current-password"
        required
        [value]="password()"
        (input)="password.set(valueOf($event))"
      />
    </div>
  `,
})
export class CredentialFieldsComponent {
  /** Prefix of the inputs' ids, unique on the page. */
  readonly idPrefix = input.required<string>();
  readonly email = model('');
  readonly password = model('');

  protected valueOf(event: Event): string {
    return (event.target as HTMLInputElement).value;
  }
}
