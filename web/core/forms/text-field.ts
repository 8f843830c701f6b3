import { ChangeDetectionStrategy, Component, booleanAttribute, input, model } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A one-line text input, bound both ways through `value`. With `label` (a
 * translation key) it is a labelled form field; without one it is the bare
 * input named by `ariaLabel`, for search boxes and one-line composers. What is
 * typed runs in its own direction (`dir="auto"`), so Arabic reads right; a
 * `code` (a key, a password to copy, a room code) reads left to right in the
 * monospace face. A `readonly` field shows a value to copy, all of it selected
 * once focused with `selectOnFocus`. `normalize` rewrites what is typed as it
 * comes (keeping digits only, say), in the field and in `value` alike. With
 * `onChange` it reports the text once it is committed (leaving the field or
 * pressing Enter), for titles renamed in place; `current` marks the field of
 * the item shown now.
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
    .code {
      font-family: var(--font-mono);
    }
    input[aria-current='page'] {
      border-color: var(--accent);
      background: var(--accent-soft);
    }
    .bare input {
      flex: 1;
      min-inline-size: 0;
    }
  `,
  template: `
    <div [class.field]="label()" [class.bare]="!label()">
      @if (label()) {
        <label [for]="fieldId()">{{ label() | t: params() }}</label>
      }
      <input
        [dir]="code() ? 'ltr' : 'auto'"
        [class.code]="code()"
        [id]="fieldId()"
        [type]="type()"
        [attr.maxlength]="maxLength() || null"
        [attr.inputmode]="inputMode() || null"
        [readOnly]="readonly()"
        [attr.name]="name() || null"
        [attr.autocomplete]="autocomplete() || null"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="label() ? null : (ariaLabel() | t: params())"
        [attr.placeholder]="placeholder() ? (placeholder() | t: params()) : null"
        [required]="required()"
        [disabled]="disabled()"
        [value]="value()"
        [attr.aria-current]="current() ? 'page' : null"
        (input)="onChange() || take($event)"
        (change)="onChange() && take($event)"
        (focus)="selectOnFocus() && $any($event.target).select()"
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
  /** What the label, the accessible name and the placeholder fill in. */
  readonly params = input<Readonly<Record<string, unknown>> | undefined>(undefined);
  readonly type = input<'text' | 'email' | 'search'>('text');
  readonly name = input('');
  readonly autocomplete = input('');
  readonly testId = input('');
  /** The most characters it takes; 0 for no limit. */
  readonly maxLength = input(0);
  readonly inputMode = input<'' | 'numeric' | 'email' | 'search'>('');
  readonly code = input(false, { transform: booleanAttribute });
  readonly normalize = input<((text: string) => string) | null>(null);
  readonly required = input(false, { transform: booleanAttribute });
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly readonly = input(false, { transform: booleanAttribute });
  readonly selectOnFocus = input(false, { transform: booleanAttribute });
  readonly onChange = input(false, { transform: booleanAttribute });
  readonly current = input(false, { transform: booleanAttribute });
  readonly value = model('');

  protected take(event: Event): void {
    const typed = inputValue(event);
    const text = this.normalize()?.(typed) ?? typed;
    if (text !== typed) (event.target as HTMLInputElement).value = text;
    this.value.set(text);
  }
}
