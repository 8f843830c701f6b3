import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { RouterLink } from '@angular/router';

import { SrcDirective } from '../../core/ui/src.directive';

/** A book's cover area: the title's first character, and the cover image over it when there is one. */
@Component({
  selector: 'lmt-book-cover',
  imports: [RouterLink, SrcDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './store.css',
  template: `
    <a
      class="cover"
      [routerLink]="['/marketplace', bookId()]"
      [attr.aria-label]="title()"
      dir="auto"
    >
      <span aria-hidden="true">{{ initial() }}</span>
      @if (coverUrl()) {
        <img alt="" loading="lazy" [lmtSrc]="coverUrl()" />
      }
    </a>
  `,
})
export class BookCoverComponent {
  readonly bookId = input.required<string>();
  readonly title = input('');
  readonly coverUrl = input<string | undefined>(undefined);

  protected initial(): string {
    return [...this.title()][0] ?? '';
  }
}
