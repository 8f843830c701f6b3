import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  booleanAttribute,
  inject,
  input,
  model,
  viewChild,
} from '@angular/core';

import { TranslatePipe } from '../t.pipe';

/**
 * A checkbox (or, with `type="radio"` and a `name`, one of a group of radio
 * buttons) with its label, bound both ways through `checked`. The label is
 * the projected content, so it may hold a title and a line under it; the
 * element itself lays them out in a row, which a page's class may restyle.
 * `switch` makes it an on/off switch for assistive technology; `ariaLabel`
 * names a box whose label shows no text. A click anywhere on the element,
 * its padding included, works the box.
 */
@Component({
  selector: 'lmt-check-field',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '(click)': 'clickedAround($event)' },
  styles: `
    :host {
      display: flex;
      align-items: center;
      gap: var(--space-2);
    }
    label {
      display: contents;
    }
    input {
      flex: none;
      margin: 0;
    }
  `,
  template: `
    <label>
      <input
        #box
        [type]="type()"
        [attr.name]="name() || null"
        [attr.id]="fieldId() || null"
        [attr.role]="switch() ? 'switch' : null"
        [attr.data-testid]="testId() || null"
        [attr.aria-label]="ariaLabel() ? (ariaLabel() | t: ariaParams()) : null"
        [disabled]="disabled()"
        [checked]="checked()"
        (change)="checked.set($any($event.target).checked)"
      />
      <ng-content />
    </label>
  `,
})
export class CheckFieldComponent {
  readonly fieldId = input('');
  readonly ariaLabel = input('');
  readonly ariaParams = input<Readonly<Record<string, unknown>> | undefined>(undefined);
  readonly type = input<'checkbox' | 'radio'>('checkbox');
  readonly name = input('');
  readonly testId = input('');
  readonly switch = input(false, { transform: booleanAttribute });
  readonly disabled = input(false, { transform: booleanAttribute });
  readonly checked = model(false);

  private readonly box = viewChild.required<ElementRef<HTMLInputElement>>('box');
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);

  /** A click on the element's own box, outside the label, still reaches the checkbox. */
  protected clickedAround(event: MouseEvent): void {
    if (event.target === this.host.nativeElement) this.box().nativeElement.click();
  }
}
