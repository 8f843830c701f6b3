import { ChangeDetectionStrategy, Component, ViewEncapsulation, input } from '@angular/core';

/**
 * The card a list shows when it has nothing in it: an optional emoji above
 * the projected title, text and way forward.
 */
@Component({
  selector: 'lmt-empty-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  // Unscoped so that the rules reach the projected title and text; every
  // selector starts at the element's own tag.
  encapsulation: ViewEncapsulation.None,
  styles: `
    lmt-empty-card {
      display: block;
    }
    lmt-empty-card > .empty {
      display: grid;
      justify-items: center;
      gap: var(--space-2);
      text-align: center;
    }
    lmt-empty-card > .empty :is(h2, p) {
      margin: 0;
    }
    lmt-empty-card .emoji {
      font-size: var(--fs-3xl);
    }
  `,
  template: `
    <div class="card empty" [attr.data-testid]="testId() || null">
      @if (emoji()) {
        <span class="emoji" aria-hidden="true">{{ emoji() }}</span>
      }
      <ng-content />
    </div>
  `,
})
export class EmptyCardComponent {
  readonly emoji = input('');
  readonly testId = input('');
}
