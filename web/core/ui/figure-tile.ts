import { ChangeDetectionStrategy, Component, input } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/**
 * One figure of a row of tiles (`.tiles`): the number over its label. The
 * element itself is the `.tile`, so a page sizes and tints it from its own
 * styles (`class="card"` for a framed one) and restyles the number through
 * `--figure-size`, `--figure-font` and `--figure-color`. A missing value
 * shows as a dash.
 */
@Component({
  selector: 'lmt-figure-tile',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'tile' },
  styles: `
    :host {
      min-inline-size: 0;
    }
    strong {
      font-family: var(--figure-font, inherit);
      font-size: var(--figure-size, var(--fs-2xl));
      color: var(--figure-color, inherit);
      overflow-wrap: anywhere;
    }
    strong.ok {
      color: var(--ok);
    }
    strong.warn {
      color: var(--warn);
    }
  `,
  template: `
    <strong [class]="tone()" [attr.data-testid]="testId() || null">{{ value() ?? '—' }}</strong>
    <span class="small" [class.muted]="muted()">{{ label() | t: params() }}</span>
  `,
})
export class FigureTileComponent {
  /** The figure as it reads, already formatted; null or undefined show a dash. */
  readonly value = input.required<string | number | null | undefined>();
  /** Translation key of the label. */
  readonly label = input.required<string>();
  readonly params = input<Readonly<Record<string, unknown>> | undefined>(undefined);
  /** Colours the figure as good news (`ok`) or as something to look at (`warn`). */
  readonly tone = input<'' | 'ok' | 'warn'>('');
  /** The label is muted unless the page tints the whole tile. */
  readonly muted = input(true);
  /** Test id of the figure itself. */
  readonly testId = input('');
}
