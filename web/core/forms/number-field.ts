import { ChangeDetectionStrategy, Component, booleanAttribute, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/** What a number input holds: its number, or null while it is empty or no number. */
export function numberValue(text: string): number | null {
  const n = text.trim() === '' ? NaN : Number(text);
  return Number.isFinite(n) ? n : null;
}

/**
 * A number input, bound both ways through `value` (null while empty), labelled
 * or named by `ariaLabel`. It reports each keystroke, or with `onChange` only
 * once the number is committed (on leaving the field or pressing Enter).
 * `normalize` brings what was typed into range, in the field and in `value`
 * alike; `labelledBy` names the field by an element of the page instead.
 */
@Component({
  selector: 'lmt-number-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host,
    .bare {
      display: contents;
    }
    input {
      inline-size: var(--field-inline-size, 100%);
    }
  `,
  template: `
    <div [class.field]="label()" [class.bare]="!label()">
      @if (label()) {
        <label [for]="fieldId()">{{ label() | t }}</label>
      }
      <input
        type="number"
        inputmode="numeric"
        [id]="fieldId()"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="label() || labelledBy() ? null : (ariaLabel() | t)"
        [attr.aria-labelledby]="labelledBy() || null"
        [attr.min]="min()"
        [attr.max]="max()"
        [attr.step]="step()"
        [required]="required()"
        [disabled]="disabled()"
        [value]="value() ?? ''"
        (input)="onChange() || take($event)"
        (change)="onChange() && take($event)"
      />
    </div>
  `,
})
export class NumberFieldComponent {
  /** The input's id, unique on the page. */
  readonly fieldId = input.required<string>();
  /** Translation key of the label. */
  readonly label = input('');
  /** Translation key of the accessible name when there is no label. */
  readonly ariaLabel = input('');
  /** Id of the element that names the field. */
  readonly labelledBy = input('');
  readonly normalize = input<((n: number | null) => number | null) | null>(null);
  readonly min = input<number | null>(null);
  readonly max = input<number | null>(null);
  readonly step = input<number | null>(null);
  readonly testId = input('');
  readonly onChange = input(false, { transform: booleanAttribute });
  readonly required = input(false, { transform: booleanAttribute });
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly value = model<number | null>(null);

  protected take(event: Event): void {
    // Half-typed ("-", "1e") reads as empty: keep what is shown until it parses.
    const field = event.target as HTMLInputElement;
    if (field.validity?.badInput) return;
    const typed = numberValue(inputValue(event));
    const n = this.normalize()?.(typed) ?? typed;
    if (n !== typed) field.value = n === null ? '' : String(n);
    this.value.set(n);
  }
}
