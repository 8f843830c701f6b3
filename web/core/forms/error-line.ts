import { ChangeDetectionStrategy, Component, input } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/** A form's error, as a translation key; shows nothing while the key is empty. */
@Component({
  selector: 'lmt-error-line',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: contents; }',
  template: `
    @if (error()) {
      <p class="alert alert-bad" role="alert" [attr.data-testid]="testId() || null">
        {{ error() | t }}
      </p>
    }
  `,
})
export class ErrorLineComponent {
  readonly error = input('');
  readonly testId = input('');
}
