import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { TextFieldComponent } from '../forms/text-field';

/**
 * The code of two-step sign-in: six digits from an authenticator app, or one
 * of the recovery codes (letters and a hyphen), so it is not limited to digits.
 */
@Component({
  selector: 'lmt-otp-field',
  imports: [TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: contents; }',
  template: `
    <lmt-text-field
      name="otp"
      inputMode="numeric"
      autocomplete="one-time-code"
      code
      [fieldId]="fieldId()"
      [testId]="fieldId()"
      [label]="label()"
      [maxLength]="maxLength()"
      [normalize]="trim"
      [(value)]="value"
    />
  `,
})
export class OtpFieldComponent {
  readonly fieldId = input.required<string>();
  readonly label = input('twofa.login.code');
  readonly maxLength = input(11);
  readonly value = model('');

  protected readonly trim = (text: string) => text.trim();
}
