import { ChangeDetectionStrategy, Component, input, output, signal } from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/**
 * A large drop zone for one file: dropped on it, or chosen through the file
 * dialog it opens when pressed. Emits the file (`chosen`); whether it fits is
 * the page's to say. The same file may be chosen again after a refusal.
 */
@Component({
  selector: 'lmt-file-drop-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: block;
    }
    .drop {
      display: grid;
      justify-items: center;
      gap: var(--space-1);
      inline-size: 100%;
      padding: var(--space-6) var(--space-4);
      border: 2px dashed var(--rule);
      border-radius: var(--r-md);
      background: var(--paper-2);
      color: inherit;
      font: inherit;
      text-align: center;
      overflow-wrap: anywhere;
      cursor: pointer;
    }
    .drop.hover,
    .drop:focus-visible {
      border-color: var(--accent);
      background: var(--accent-soft);
    }
    .symbol {
      font-size: var(--fs-3xl);
    }
  `,
  template: `
    <input
      #picker
      type="file"
      hidden
      [attr.accept]="accept() || null"
      [attr.data-testid]="fileTestId() || null"
      (change)="picked(picker)"
    />
    <button
      type="button"
      class="drop"
      [attr.data-testid]="testId() || null"
      [class.hover]="hover()"
      [disabled]="disabled()"
      (click)="picker.click()"
      (dragover)="over($event)"
      (dragleave)="hover.set(false)"
      (drop)="dropped($event)"
    >
      @if (symbol()) {
        <span class="symbol" aria-hidden="true">{{ symbol() }}</span>
      }
      <strong>{{ label() | t }}</strong>
      @if (hint()) {
        <span class="muted small">{{ hint() | t }}</span>
      }
    </button>
  `,
})
export class FileDropFieldComponent {
  /** Translation key of the zone's call to drop a file. */
  readonly label = input.required<string>();
  /** Translation key of the line under it (say, how to browse instead). */
  readonly hint = input('');
  readonly symbol = input('');
  /** The file dialog's filter, as the input's `accept`. */
  readonly accept = input('');
  readonly testId = input('');
  /** Test id of the hidden file input, for choosing a file without the dialog. */
  readonly fileTestId = input('');
  readonly disabled = input(false);
  readonly chosen = output<File>();

  protected readonly hover = signal(false);

  protected picked(picker: HTMLInputElement): void {
    const file = picker.files?.[0];
    // Cleared so that choosing the same file again still fires a change.
    picker.value = '';
    if (file) this.chosen.emit(file);
  }

  protected over(event: DragEvent): void {
    event.preventDefault();
    this.hover.set(true);
  }

  protected dropped(event: DragEvent): void {
    event.preventDefault();
    this.hover.set(false);
    const file = event.dataTransfer?.files?.[0];
    if (file) this.chosen.emit(file);
  }
}
