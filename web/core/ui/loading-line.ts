import { ChangeDetectionStrategy, Component } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/** The one line a page or section shows while its data is on the way. */
@Component({
  selector: 'lmt-loading-line',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: block; }',
  template: `<p class="muted" role="status">{{ 'misc.loading' | t }}</p>`,
})
export class LoadingLineComponent {}
