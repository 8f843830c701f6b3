import { ChangeDetectionStrategy, Component, booleanAttribute, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A labelled text area, bound both ways through `value`; with `maxLength` it
 * stops input there and counts the characters left (unless `uncounted`).
 * `grow` makes the one-line composer of a chat: it takes the room left in its
 * row and grows with its text up to a few lines.
 */
@Component({
  selector: 'lmt-textarea-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: contents;
    }
    .bare {
      display: grid;
      gap: var(--space-1);
    }
    .code {
      font-family: var(--font-mono);
      overflow-wrap: anywhere;
    }
    .grow {
      flex: 1;
      min-inline-size: 0;
    }
    .grow textarea {
      max-block-size: 160px;
      field-sizing: content;
      resize: none;
    }
    .counter {
      margin: var(--space-1) 0 0;
      text-align: end;
    }
  `,
  template: `
    <div [class.field]="label()" [class.bare]="!label()" [class.grow]="grow()">
      @if (label()) {
        <label [for]="fieldId()">{{ label() | t }}</label>
      }
      <textarea
        [dir]="code() ? 'ltr' : 'auto'"
        [class.code]="code()"
        [readOnly]="readonly()"
        [id]="fieldId()"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="label() ? null : (ariaLabel() | t)"
        [attr.maxlength]="maxLength() || null"
        [attr.placeholder]="placeholder() ? (placeholder() | t) : null"
        [rows]="rows()"
        [required]="required()"
        [disabled]="disabled()"
        [value]="value()"
        (input)="value.set(inputValue($event))"
      ></textarea>
      @if (maxLength() && !uncounted()) {
        <p class="counter muted small" aria-live="polite" [attr.data-testid]="counterTestId()">
          {{ value().length }} / {{ maxLength() }}
        </p>
      }
    </div>
  `,
})
export class TextareaFieldComponent {
  /** The text area's id, unique on the page. */
  readonly fieldId = input.required<string>();
  /** Translation key of the label; without one, `ariaLabel` names the field. */
  readonly label = input('');
  readonly ariaLabel = input('');
  readonly placeholder = input('');
  readonly testId = input('');
  readonly counterTestId = input<string | null>(null);
  readonly rows = input(4);
  readonly maxLength = input(0);
  readonly uncounted = input(false, { transform: booleanAttribute });
  readonly grow = input(false, { transform: booleanAttribute });
  /** Holds a code or an address to copy: left to right, in the monospace face. */
  readonly code = input(false, { transform: booleanAttribute });
  readonly required = input(false, { transform: booleanAttribute });
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly readonly = input(false, { transform: booleanAttribute });
  readonly value = model('');

  protected readonly inputValue = inputValue;
}
