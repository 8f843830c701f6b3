import { ChangeDetectionStrategy, Component, booleanAttribute, input } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/**
 * What went wrong, read out at once (`role="alert"`): `error` is a translation
 * key, `text` a message that is already written (a server's, say) and keeps its
 * line breaks. Projected content follows the message: a way to try again, a
 * link, or the whole message where it needs more than one line of markup.
 *
 * Shows nothing while there is nothing to say, unless `standing`: then the
 * alert stays in the page, hidden while empty, so that a screen reader already
 * watches it when a message arrives. `compact` is the small red line for tight
 * places (a side list, beside a button) instead of the boxed alert.
 */
@Component({
  selector: 'lmt-error-line',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: contents;
    }
    .written {
      white-space: pre-line;
    }
    p:empty {
      display: none;
    }
    .compact {
      margin: 0;
      color: var(--bad);
      font-size: var(--fs-sm);
    }
  `,
  template: `
    @if (standing() || error() || text()) {
      <p
        role="alert"
        [class.alert]="!compact()"
        [class.alert-bad]="!compact()"
        [class.compact]="compact()"
        [class.written]="text()"
        [attr.data-testid]="testId() || null"
        [attr.dir]="text() ? 'auto' : null"
      >
        @if (error()) {
          {{ error() | t: params() }}
        }
        @if (text()) {
          {{ text() }}
        }
        <ng-content />
      </p>
    }
  `,
})
export class ErrorLineComponent {
  /** Translation key of the message; empty while there is none. */
  readonly error = input('');
  readonly params = input<Readonly<Record<string, unknown>> | undefined>(undefined);
  /** A message to show as it is, in its own direction. */
  readonly text = input('');
  readonly standing = input(false, { transform: booleanAttribute });
  readonly compact = input(false, { transform: booleanAttribute });
  readonly testId = input('');
}
