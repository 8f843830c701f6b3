import {
  ChangeDetectionStrategy,
  Component,
  booleanAttribute,
  inject,
  input,
  output,
} from '@angular/core';

import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { NoteColor } from '../shared/book';
import { NoteColorStyle } from './notes-rules';

/**
 * A row of note colour buttons, labelled as a group, with the selected colour
 * pressed. Content put inside comes first in the group (the notes filter's
 * "All" button).
 */
@Component({
  selector: 'lmt-color-dots',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    role: 'group',
    '[attr.aria-label]': 'groupLabel()',
  },
  template: `
    <ng-content />
    @for (style of colors(); track style.color) {
      <button
        type="button"
        class="dot"
        [class.dot-sm]="small()"
        [attr.data-color]="style.color"
        [style.background]="style.swatch"
        [style.border-color]="style.edge"
        [attr.aria-label]="style.labelKey | t"
        [title]="style.labelKey | t"
        [attr.aria-pressed]="selected() === style.color"
        (click)="picked.emit(style.color)"
      ></button>
    }
  `,
  styles: `
    :host {
      display: inline-flex;
      align-items: center;
      gap: var(--space-2);
    }
    .dot {
      inline-size: 1.5rem;
      block-size: 1.5rem;
      padding: 0;
      border: 2px solid;
      border-radius: 50%;
      cursor: pointer;
    }
    .dot-sm {
      inline-size: 1.1rem;
      block-size: 1.1rem;
    }
    .dot[aria-pressed='true'] {
      outline: 2px solid var(--ink);
      outline-offset: 2px;
    }
  `,
})
export class ColorDotsComponent {
  private readonly i18n = inject(I18nService);

  /** The colours offered, in order. */
  readonly colors = input.required<readonly NoteColorStyle[]>();
  /** The pressed colour; empty presses none. */
  readonly selected = input<NoteColor | ''>('');
  /** Smaller dots, as on a note card. */
  readonly small = input(false, { transform: booleanAttribute });
  readonly picked = output<NoteColor>();

  /** Re-read on every pass, as the `t` pipe is, so a language switch relabels the group. */
  protected groupLabel(): string {
    return this.i18n.t('notes.color');
  }
}
