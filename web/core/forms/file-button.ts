import { ChangeDetectionStrategy, Component, booleanAttribute, input, output } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/**
 * A small button that opens the file dialog and emits the file chosen
 * (`chosen`); for a photo or a logo beside other fields, where a drop zone
 * would be too large. The same file may be chosen again after a refusal.
 */
@Component({
  selector: 'lmt-file-button',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: contents;
    }
    label {
      justify-self: start;
      cursor: pointer;
    }
    label:focus-within {
      outline: 2px solid var(--focus);
      outline-offset: 2px;
    }
    label.disabled {
      opacity: 0.6;
      cursor: default;
    }
  `,
  template: `
    <label class="btn btn-sm" [class.disabled]="disabled()">
      {{ label() | t }}
      <input
        #picker
        type="file"
        class="visually-hidden"
        [attr.accept]="accept() || null"
        [attr.data-testid]="testId() || null"
        [disabled]="disabled()"
        (change)="picked(picker)"
      />
    </label>
  `,
})
export class FileButtonComponent {
  /** Translation key of the button's text. */
  readonly label = input.required<string>();
  /** The file dialog's filter, as the input's `accept`. */
  readonly accept = input('');
  readonly testId = input('');
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly chosen = output<File>();

  protected picked(picker: HTMLInputElement): void {
    const file = picker.files?.[0];
    picker.value = '';
    if (file) this.chosen.emit(file);
  }
}
