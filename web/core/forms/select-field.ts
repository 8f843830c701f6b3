import { ChangeDetectionStrategy, Component, booleanAttribute, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * One choice of a select field; `group` puts it under an option group of that
 * label. With the field's `translate`, `label` is a translation key read with
 * `params`.
 */
export interface SelectOption {
  value: string;
  label: string;
  group?: string;
  params?: Readonly<Record<string, unknown>>;
}

interface OptionGroup {
  label: string;
  options: SelectOption[];
}

function groupsOf(options: readonly SelectOption[]): OptionGroup[] {
  const groups: OptionGroup[] = [];
  for (const option of options) {
    const label = option.group ?? '';
    const last = groups.at(-1);
    if (last && last.label === label) last.options.push(option);
    else groups.push({ label, options: [option] });
  }
  return groups;
}

/**
 * A select, bound both ways through `value`: labelled, or named by `ariaLabel`
 * where the page shows no label. `placeholder` (a translation key) is the
 * disabled first option shown while nothing is chosen. Option texts run in
 * their own direction, so titles in any script read right.
 */
@Component({
  selector: 'lmt-select-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host,
    .bare {
      display: contents;
    }
  `,
  template: `
    <div [class.field]="label()" [class.bare]="!label()">
      @if (label()) {
        <label [for]="fieldId()">{{ label() | t }}</label>
      }
      <select
        [id]="fieldId()"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="label() ? null : (ariaLabel() | t)"
        [disabled]="disabled()"
        (change)="value.set(inputValue($event))"
      >
        @if (placeholder()) {
          <option value="" disabled [selected]="value() === ''">{{ placeholder() | t }}</option>
        }
        @for (group of groups(); track $index) {
          @if (group.label) {
            <optgroup [label]="group.label">
              @for (option of group.options; track option.value) {
                <option dir="auto" [value]="option.value" [selected]="option.value === value()">
                  {{ translate() ? (option.label | t: option.params) : option.label }}
                </option>
              }
            </optgroup>
          } @else {
            @for (option of group.options; track option.value) {
              <option dir="auto" [value]="option.value" [selected]="option.value === value()">
                {{ translate() ? (option.label | t: option.params) : option.label }}
              </option>
            }
          }
        }
      </select>
    </div>
  `,
})
export class SelectFieldComponent {
  /** The select's id, unique on the page. */
  readonly fieldId = input.required<string>();
  /** Translation key of the label. */
  readonly label = input('');
  /** Translation key of the accessible name when there is no label. */
  readonly ariaLabel = input('');
  readonly options = input.required<readonly SelectOption[], readonly SelectOption[]>({
    transform: (options) => options,
  });
  readonly placeholder = input('');
  /** The option labels are translation keys. */
  readonly translate = input(false, { transform: booleanAttribute });
  readonly testId = input('');
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly value = model('');

  protected readonly inputValue = inputValue;
  protected groups(): OptionGroup[] {
    return groupsOf(this.options());
  }
}
