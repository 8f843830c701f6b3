import {
  ChangeDetectionStrategy,
  Component,
  booleanAttribute,
  input,
  model,
  output,
} from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A colour picker, bound both ways through `value` (`#rrggbb`) as it is
 * dragged; `committed` fires once the choice is made. Labelled by `label`
 * beside it, or named by `ariaLabel` where a text field next to it carries
 * the visible label; `showCode` prints the chosen code after it.
 */
@Component({
  selector: 'lmt-color-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: flex;
      flex: none;
      align-items: center;
      gap: var(--space-2);
    }
    label {
      display: contents;
    }
    input {
      flex: none;
      inline-size: 3rem;
      block-size: 2.5rem;
    }
  `,
  template: `
    <label>
      @if (label()) {
        <span>{{ label() | t }}</span>
      }
      <input
        type="color"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="label() ? null : (ariaLabel() | t)"
        [value]="value()"
        (input)="value.set(inputValue($event))"
        (change)="committed.emit(value())"
      />
      @if (showCode()) {
        <code dir="ltr">{{ value() }}</code>
      }
    </label>
  `,
})
export class ColorFieldComponent {
  /** Translation key of the label shown beside the picker. */
  readonly label = input('');
  /** Translation key of the accessible name when there is no label. */
  readonly ariaLabel = input('');
  readonly testId = input('');
  readonly showCode = input(false, { transform: booleanAttribute });
  readonly value = model('#000000');
  readonly committed = output<string>();

  protected readonly inputValue = inputValue;
}
