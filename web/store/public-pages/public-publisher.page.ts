import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { errorStatus } from '../../core/backend';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { BookCoverComponent } from '../shared/book-cover';
import { PublicPagesService, PublisherPage } from '../shared/public-pages.service';
import { StoreHeaderComponent } from '../shared/store-header';
import { CatalogueEntry, SALES_ADDRESS, mailtoLink } from '../shared/store-rules';

/** A publisher that is unknown or has published nothing is its own state; other failures can be retried. */
type Loaded = { page: PublisherPage } | { missing: true };

/**
 * One publisher's public page: the words it chose to show and its published
 * books. The server treats a slug in other letter case as unknown.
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
  styleUrl: '../shared/store.css',
  template: `
    <div class="store">
      <lmt-store-header [back]="true" />
      @if (load.loading()) {
        <lmt-loading-line />
      } @else if (load.failed()) {
        <lmt-retry-card
          heading="market.loadFailedTitle"
          message="market.loadFailed"
          (retry)="load.reload()"
        />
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
        @if (about() || page()?.website) {
          <section class="about">
            @if (about()) {
              <p dir="auto" data-testid="publisher-about">{{ about() }}</p>
            }
            @if (page()?.website; as website) {
              <a dir="ltr" [href]="website" rel="noopener" target="_blank">{{ host(website) }}</a>
            }
          </section>
        }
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
})
export default class PublicPublisherPage {
  private readonly service = inject(PublicPagesService);
  private readonly i18n = inject(I18nService);

  /** Read from the address at once: the first load starts before inputs are bound. */
  private readonly slug = inject(ActivatedRoute).snapshot.paramMap.get('slug') ?? '';

  protected readonly salesAddress = SALES_ADDRESS;
  protected readonly load = pageLoad<Loaded>({ missing: true }, () => this.fetch());
  protected readonly page = computed(() => {
    const loaded = this.load.value();
    return 'page' in loaded ? loaded.page : null;
  });
  protected readonly books = computed(() => this.page()?.books ?? []);
  protected readonly name = computed(() => this.page()?.name ?? '');
  protected readonly about = computed(() => this.i18n.pick(this.page()?.about));
  protected readonly initial = computed(() => [...this.name()][0] ?? '');
  protected readonly mailto = computed(() =>
    mailtoLink(this.i18n.t('publicPublisher.mailSubject', { name: this.name() })),
  );

  private async fetch(): Promise<Loaded> {
    try {
      return { page: await this.service.publisher(this.slug) };
    } catch (error) {
      if (errorStatus(error) === 404) return { missing: true };
      throw error;
    }
  }

  protected pick(entry: CatalogueEntry): string {
    return this.i18n.pick(entry.title);
  }

  /** The site's name without the scheme, as a link text. */
  protected host(website: string): string {
    return website.replace(/^https:\/\//, '').replace(/\/$/, '');
  }
}
