import { ChangeDetectionStrategy, Component, input } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/** The one line a page or section shows while its data is on the way. */
@Component({
  selector: 'lmt-loading-line',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: block; }',
  template: `<p class="muted" role="status">{{ message() | t }}</p>`,
})
export class LoadingLineComponent {
  /** Translation key of the line, for a page that says what it loads. */
  readonly message = input('misc.loading');
}
