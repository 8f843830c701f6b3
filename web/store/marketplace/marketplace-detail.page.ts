import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { errorStatus } from '../../core/backend';
import { DAY_MONTH_YEAR, formatTime } from '../../core/dates';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { BookCoverComponent } from '../shared/book-cover';
import { CatalogueService } from '../shared/catalogue.service';
import { CartService, WishlistService } from '../shared/saved-lists';
import { StoreHeaderComponent } from '../shared/store-header';
import { BookDetail } from '../shared/store-rules';

/** A missing book is its own state; other failures can be retried. */
type Loaded = { book: BookDetail } | { missing: true };

/** One published book: what it holds, and how a school gets it. */
@Component({
  selector: 'lmt-marketplace-detail',
  imports: [
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    RetryCardComponent,
    StoreHeaderComponent,
    BookCoverComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  templateUrl: './marketplace-detail.page.html',
})
export default class MarketplaceDetailPage {
  private readonly catalogue = inject(CatalogueService);
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);
  protected readonly cart = inject(CartService);
  protected readonly wishlist = inject(WishlistService);

  /** Read from the address at once: the first load starts before inputs are bound. */
  private readonly bookId = inject(ActivatedRoute).snapshot.paramMap.get('bookId') ?? '';

  protected readonly enrolled = signal(false);
  protected readonly page = pageLoad<Loaded>({ missing: true }, () => this.load());
  protected readonly book = computed(() => {
    const loaded = this.page.value();
    return 'book' in loaded ? loaded.book : null;
  });
  protected readonly title = computed(() => this.i18n.pick(this.book()?.title));
  protected readonly description = computed(() => this.i18n.pick(this.book()?.description));
  protected readonly updated = computed(() =>
    formatTime(this.book()?.updatedAt ?? '', this.i18n.lang(), DAY_MONTH_YEAR),
  );

  private async load(): Promise<Loaded> {
    let book: BookDetail;
    try {
      book = await this.catalogue.book(this.bookId);
    } catch (error) {
      const status = errorStatus(error);
      if (status === 404 || status === 400) return { missing: true };
      throw error;
    }
    void this.checkLibrary(book.bookId);
    return { book };
  }

  /** Only a backend-signed-in learner can have the book in a library; failures hide the box. */
  private async checkLibrary(bookId: string): Promise<void> {
    if (!this.auth.backendBacked() || this.auth.activeRole() !== 'learner') return;
    try {
      this.enrolled.set((await this.catalogue.enrolledBookIds()).includes(bookId));
    } catch {
      this.enrolled.set(false);
    }
  }

  protected add(book: BookDetail): void {
    this.cart.add(book.bookId, this.title(), 0);
  }

  protected toggleSaved(book: BookDetail): void {
    this.wishlist.toggle(book.bookId, this.title(), 0);
  }
}
