import { ChangeDetectionStrategy, Component, input, model, signal } from '@angular/core';

import { TranslatePipe } from '../t.pipe';
import { inputValue } from './input-value';

/**
 * A labelled password input with a button that shows or hides what was
 * typed. The button is outside the label, so the field's accessible name
 * stays the label alone. Projected content (hints) follows the input.
 */
@Component({
  selector: 'lmt-password-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: contents;
    }
    .row {
      display: flex;
      gap: var(--space-2);
    }
    .row input {
      flex: 1;
      min-inline-size: 0;
    }
  `,
  template: `
    <div class="field">
      <label [for]="fieldId()">{{ label() | t }}</label>
      <div class="row">
        <input
          [id]="fieldId()"
          [type]="shown() ? 'text' : 'password'"
          [attr.name]="name() || null"
          [attr.autocomplete]="autocomplete()"
          [required]="required()"
          [value]="value()"
          (input)="value.set(inputValue($event))"
        />
        <button
          type="button"
          class="btn btn-ghost"
          [attr.aria-controls]="fieldId()"
          [attr.aria-pressed]="shown()"
          (click)="shown.set(!shown())"
        >
          {{ (shown() ? 'form.hide' : 'form.show') | t }}
        </button>
      </div>
      <ng-content />
    </div>
  `,
})
export class PasswordFieldComponent {
  /** The input's id, unique on the page. */
  readonly fieldId = input.required<string>();
  /** Translation key of the label. */
  readonly label = input.required<string>();
  /** `current-password` to sign in, `new-password` where one is chosen. */
  readonly autocomplete = input<'current-password' | 'new-password'>('current-password');
  readonly name = input('');
  readonly required = input(false);
  readonly value = model('');

  protected readonly shown = signal(false);
  protected readonly inputValue = inputValue;
}
