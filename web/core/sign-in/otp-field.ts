import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { inputValue } from '../forms/input-value';
import { TranslatePipe } from '../t.pipe';

/**
 * The code of two-step sign-in: six digits from an authenticator app, or one
 * of the recovery codes (letters and a hyphen), so it is not limited to digits.
 */
@Component({
  selector: 'lmt-otp-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: contents; }',
  template: `
    <div class="field">
      <label [for]="fieldId()">{{ label() | t }}</label>
      <input
        dir="ltr"
        [id]="fieldId()"
        name="otp"
        inputmode="numeric"
        autocomplete="one-time-code"
        [attr.maxlength]="maxLength()"
        [attr.data-testid]="fieldId()"
        [value]="value()"
        (input)="value.set(inputValue($event).trim())"
      />
    </div>
  `,
})
export class OtpFieldComponent {
  readonly fieldId = input.required<string>();
  readonly label = input('twofa.login.code');
  readonly maxLength = input(11);
  readonly value = model('');

  protected readonly inputValue = inputValue;
}
