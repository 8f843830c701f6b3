import { ChangeDetectionStrategy, Component, booleanAttribute, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A date, time or local date-and-time input, bound both ways through `value`
 * in the input's own form (`2026-03-14`, `09:30`, `2026-03-14T09:30`; empty
 * while unset). `optional` adds the "optional" note to the label.
 */
@Component({
  selector: 'lmt-date-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: contents;
    }
    input {
      min-inline-size: 0;
    }
    /* Wide enough for a whole date ("12/17/2026", "17.12.2026") beside the picker button. */
    input[type='date'] {
      min-inline-size: 10.5rem;
    }
    input[type='datetime-local'] {
      min-inline-size: 15rem;
    }
  `,
  template: `
    <div class="field">
      <label [for]="fieldId()"
        >{{ label() | t }}
        @if (optional()) {
          ({{ 'misc.optional' | t }})
        }
      </label>
      <input
        [id]="fieldId()"
        [type]="type()"
        [attr.data-testid]="testId() || null"
        [attr.min]="min() || null"
        [attr.max]="max() || null"
        [required]="required()"
        [disabled]="disabled()"
        [value]="value()"
        (input)="value.set(inputValue($event))"
      />
    </div>
  `,
})
export class DateFieldComponent {
  /** The input's id, unique on the page. */
  readonly fieldId = input.required<string>();
  /** Translation key of the label. */
  readonly label = input.required<string>();
  readonly type = input<'date' | 'time' | 'datetime-local'>('date');
  readonly min = input('');
  readonly max = input('');
  readonly testId = input('');
  readonly optional = input(false, { transform: booleanAttribute });
  readonly required = input(false, { transform: booleanAttribute });
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly value = model('');

  protected readonly inputValue = inputValue;
}
