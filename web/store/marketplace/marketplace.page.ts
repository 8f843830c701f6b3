import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { BookCoverComponent } from '../shared/book-cover';
import { CatalogueService } from '../shared/catalogue.service';
import { CartService, WishlistService } from '../shared/saved-lists';
import { StoreFooterComponent } from '../shared/store-footer';
import { StoreHeaderComponent } from '../shared/store-header';
import {
  CatalogueEntry,
  CatalogueSort,
  filterCatalogue,
  publisherChoices,
} from '../shared/store-rules';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';

/** Cards rendered at once; a window shows fewer than this. */
const PAGE_SIZE = 48;

/** The public catalogue: every published book, searchable, filterable by publisher. */
@Component({
  selector: 'lmt-marketplace',
  imports: [
    TextFieldComponent,
    SelectFieldComponent,
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
    StoreHeaderComponent,
    StoreFooterComponent,
    BookCoverComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  templateUrl: './marketplace.page.html',
})
export default class MarketplacePage {
  private readonly catalogue = inject(CatalogueService);
  private readonly i18n = inject(I18nService);
  protected readonly cart = inject(CartService);
  protected readonly wishlist = inject(WishlistService);

  protected readonly books = pageLoad<CatalogueEntry[]>([], () => this.catalogue.catalogue());
  protected readonly search = signal('');
  protected readonly publisher = signal('');
  protected readonly sort = signal<CatalogueSort>('new');
  protected readonly sortOptions: SelectOption[] = [
    { value: 'new', label: 'market.sortNew' },
    { value: 'title', label: 'market.sortTitle' },
  ];

  protected readonly publishers = computed(() => publisherChoices(this.books.value()));
  protected readonly publisherOptions = computed<SelectOption[]>(() => [
    { value: '', label: this.i18n.t('market.allPublishers') },
    ...this.publishers().map((name) => ({ value: name, label: name })),
  ]);
  protected readonly shown = computed(() =>
    filterCatalogue(
      this.books.value(),
      { search: this.search(), publisher: this.publisher(), sort: this.sort() },
      this.i18n.lang(),
      (title) => this.i18n.pick(title),
    ),
  );

  /** The shown books in pages of PAGE_SIZE, each page rendered once it scrolls into view. */
  protected readonly pages = computed(() => {
    const books = this.shown();
    const pages: CatalogueEntry[][] = [];
    for (let at = 0; at < books.length; at += PAGE_SIZE)
      pages.push(books.slice(at, at + PAGE_SIZE));
    return pages;
  });

  protected title(entry: CatalogueEntry): string {
    return this.i18n.pick(entry.title);
  }

  protected setSort(value: string): void {
    this.sort.set(value === 'title' ? 'title' : 'new');
  }

  /** Empties the search and the publisher choice; the sort stays. */
  protected clearFilters(): void {
    this.search.set('');
    this.publisher.set('');
  }

  protected add(entry: CatalogueEntry): void {
    this.cart.add(entry.bookId, this.title(entry), 0);
  }

  protected toggleSaved(entry: CatalogueEntry): void {
    this.wishlist.toggle(entry.bookId, this.title(entry), 0);
  }
}
