import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A one-line text input, bound both ways through `value`. With `label` (a
 * translation key) it is a labelled form field; without one it is the bare
 * input named by `ariaLabel`, for search boxes and one-line composers. What is
 * typed runs in its own direction (`dir="auto"`), so Arabic reads right.
 */
@Component({
  selector: 'lmt-text-field',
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
      <input
        dir="auto"
        [id]="fieldId()"
        [type]="type()"
        [attr.name]="name() || null"
        [attr.autocomplete]="autocomplete() || null"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="label() ? null : (ariaLabel() | t)"
        [attr.placeholder]="placeholder() ? (placeholder() | t) : null"
        [required]="required()"
        [disabled]="disabled()"
        [value]="value()"
        (input)="value.set(inputValue($event))"
      />
    </div>
  `,
})
export class TextFieldComponent {
  /** The input's id, unique on the page. */
  readonly fieldId = input.required<string>();
  /** Translation key of the label. */
  readonly label = input('');
  /** Translation key of the accessible name when there is no label. */
  readonly ariaLabel = input('');
  /** Translation key of the placeholder. */
  readonly placeholder = input('');
  readonly type = input<'text' | 'email' | 'search'>('text');
  readonly name = input('');
  readonly autocomplete = input('');
  readonly testId = input('');
  readonly required = input(false);
  readonly disabled = input(false);
  readonly value = model('');

  protected readonly inputValue = inputValue;
}
