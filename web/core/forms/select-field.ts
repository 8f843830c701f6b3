import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/** One choice of a select field; `group` puts it under an option group of that label. */
export interface SelectOption {
  value: string;
  label: string;
  group?: string;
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
 * A labelled select, bound both ways through `value`. `placeholder` (a
 * translation key) is the disabled first option shown while nothing is chosen.
 */
@Component({
  selector: 'lmt-select-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: ':host { display: contents; }',
  template: `
    <div class="field">
      <label [for]="fieldId()">{{ label() | t }}</label>
      <select
        [id]="fieldId()"
        [attr.data-testid]="testId() || null"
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
                <option [value]="option.value" [selected]="option.value === value()">
                  {{ option.label }}
                </option>
              }
            </optgroup>
          } @else {
            @for (option of group.options; track option.value) {
              <option [value]="option.value" [selected]="option.value === value()">
                {{ option.label }}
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
  readonly label = input.required<string>();
  readonly options = input.required<readonly SelectOption[], readonly SelectOption[]>({
    transform: (options) => options,
  });
  readonly placeholder = input('');
  readonly testId = input('');
  readonly disabled = input(false);
  readonly value = model('');

  protected readonly inputValue = inputValue;
  protected groups(): OptionGroup[] {
    return groupsOf(this.options());
  }
}
