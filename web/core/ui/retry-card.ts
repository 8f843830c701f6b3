import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/**
 * What a page shows when its data failed to load: the reason, and a button
 * that loads again. Projected content (a way out, say) follows the button.
 */
@Component({
  selector: 'lmt-retry-card',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: block;
    }
    .heading {
      display: block;
      margin-block-end: var(--space-1);
    }
    .actions {
      display: flex;
      flex-wrap: wrap;
      align-items: center;
      gap: var(--space-3);
      margin: var(--space-2) 0 0;
    }
  `,
  template: `
    <p class="alert alert-bad" role="alert" [attr.data-testid]="testId() || null">
      @if (heading()) {
        <strong class="heading">{{ heading() | t }}</strong>
      }
      {{ message() | t }}
    </p>
    <p class="actions">
      <button type="button" class="btn btn-primary" data-testid="retry" (click)="retry.emit()">
        ↻ {{ 'action.retry' | t }}
      </button>
      <ng-content />
    </p>
  `,
})
export class RetryCardComponent {
  /** Translation key of what failed, shown above the reason where a page names it. */
  readonly heading = input('');
  /** Translation key of the reason. */
  readonly message = input.required<string>();
  /** Test id of the reason line. */
  readonly testId = input('');
  readonly retry = output();
}
