import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { RouterLink } from '@angular/router';

import { I18nService } from '../core/i18n.service';
import { TranslatePipe } from '../core/t.pipe';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { RetryCardComponent } from '../core/ui/retry-card';
import { BookCoverComponent } from './book-cover';
import { CatalogueService } from './catalogue.service';
import { StoreHeaderComponent } from './store-header';
import { CatalogueEntry, SALES_ADDRESS, mailtoLink } from './store-rules';

/**
 * One publisher's published books, taken from the public catalogue by exact
 * slug; a slug without books reads as an unknown publisher.
 */
@Component({
  selector: 'lmt-public-publisher',
  imports: [
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    RetryCardComponent,
    StoreHeaderComponent,
    BookCoverComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './store.css',
  template: `
    <div class="store">
      <lmt-store-header [back]="true" />
      @if (catalogue.loading()) {
        <lmt-loading-line />
      } @else if (catalogue.failed()) {
        <lmt-retry-card message="market.loadFailed" (retry)="catalogue.reload()" />
      } @else if (books().length === 0) {
        <div class="card intro" data-testid="publisher-not-found">
          <h1>{{ 'publicPublisher.notFoundTitle' | t }}</h1>
          <p class="muted">{{ 'publicPublisher.notFound' | t }}</p>
          <a routerLink="/marketplace">{{ 'market.backToCatalogue' | t }}</a>
        </div>
      } @else {
        <section class="hero-line">
          <span class="round" aria-hidden="true">{{ initial() }}</span>
          <div class="intro">
            <p class="eyebrow">{{ 'publicPublisher.eyebrow' | t }}</p>
            <h1 dir="auto" data-testid="publisher-name">{{ name() }}</h1>
            <p class="muted">{{ 'publicPublisher.bookCount' | t: { n: books().length } }}</p>
          </div>
        </section>
        <h2>{{ 'publicPublisher.books' | t }}</h2>
        <ul class="grid">
          @for (entry of books(); track entry.bookId) {
            <li class="card book">
              <lmt-book-cover
                [bookId]="entry.bookId"
                [title]="pick(entry)"
                [coverUrl]="entry.coverUrl"
              />
              <a dir="auto" [routerLink]="['/marketplace', entry.bookId]">{{ pick(entry) }}</a>
              <p class="small muted">
                {{ 'market.chapters' | t: { n: entry.chapterCount } }} ·
                {{ 'market.pages' | t: { n: entry.pageCount } }}
              </p>
            </li>
          }
        </ul>
        <section class="card intro">
          <h2>{{ 'publicPublisher.contactTitle' | t }}</h2>
          <p class="muted">{{ 'publicPublisher.contactText' | t: { name: name() } }}</p>
          <a class="btn btn-primary" [href]="mailto()">{{
            'publicPublisher.contactCta' | t: { email: salesAddress }
          }}</a>
        </section>
      }
    </div>
  `,
  styles: `
    .hero-line {
      display: flex;
      gap: var(--space-4);
      align-items: center;
    }
    .round {
      display: grid;
      place-items: center;
      flex: none;
      inline-size: 64px;
      block-size: 64px;
      border-radius: 50%;
      background: var(--accent);
      color: var(--paper);
      font-size: var(--fs-2xl);
    }
  `,
})
export default class PublicPublisherPage {
  private readonly service = inject(CatalogueService);
  private readonly i18n = inject(I18nService);

  readonly slug = input.required<string>();

  protected readonly salesAddress = SALES_ADDRESS;
  protected readonly catalogue = pageLoad<CatalogueEntry[]>([], () => this.service.catalogue());
  protected readonly books = computed(() =>
    this.catalogue.value().filter((entry) => entry.publisherSlug === this.slug()),
  );
  protected readonly name = computed(() => this.books()[0]?.publisherName ?? '');
  protected readonly initial = computed(() => [...this.name()][0] ?? '');
  protected readonly mailto = computed(() =>
    mailtoLink(this.i18n.t('publicPublisher.mailSubject', { name: this.name() })),
  );

  protected pick(entry: CatalogueEntry): string {
    return this.i18n.pick(entry.title);
  }
}
