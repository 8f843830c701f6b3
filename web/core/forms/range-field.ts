import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A slider between `min` and `max`, bound both ways through `value` and named
 * by `ariaLabel`; it takes the room left in its row, so buttons may flank it.
 */
@Component({
  selector: 'lmt-range-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: contents;
    }
    input {
      flex: 1;
      min-inline-size: 0;
    }
  `,
  template: `
    <input
      type="range"
      [attr.data-testid]="testId() || null"
      [attr.aria-label]="ariaLabel() | t"
      [min]="min()"
      [max]="max()"
      [step]="step()"
      [value]="value()"
      (input)="value.set(+inputValue($event))"
    />
  `,
})
export class RangeFieldComponent {
  /** Translation key of the accessible name. */
  readonly ariaLabel = input.required<string>();
  readonly min = input.required<number>();
  readonly max = input.required<number>();
  readonly step = input(1);
  readonly testId = input('');
  readonly value = model(0);

  protected readonly inputValue = inputValue;
}
