import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  ElementRef,
  afterNextRender,
  computed,
  inject,
  signal,
  viewChild,
} from '@angular/core';
import { NgTemplateOutlet } from '@angular/common';
import { Router, RouterLink } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { TIMERS } from '../core/browser-globals';
import { inputValue } from '../core/forms/input-value';
import { I18nService } from '../core/i18n.service';
import { TranslatePipe } from '../core/t.pipe';
import { plainText } from '../core/text';
import { SearchApi } from './search-api';
import {
  DEBOUNCE_MS,
  SearchHit,
  SearchLink,
  Snippet,
  linkFor,
  searchable,
  snippetAround,
} from './search-rules';

interface Row {
  hit: SearchHit;
  title: string;
  snippet: Snippet | null;
  link: SearchLink | null;
}

/**
 * Search-as-you-type over the books the user may open. Typing waits 300 ms
 * for a pause; an answer for a term that is no longer in the field is
 * dropped, so a slow early answer never replaces a newer one.
 */
@Component({
  selector: 'lmt-search',
  imports: [NgTemplateOutlet, RouterLink, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search.page.css',
  // The learner's shell leaves the margins to its pages; the staff shell's own stand in there.
  host: { class: 'page' },
  templateUrl: './search.page.html',
})
export default class SearchPage {
  private readonly auth = inject(AuthService);
  private readonly api = inject(SearchApi);
  private readonly i18n = inject(I18nService);
  private readonly timers = inject(TIMERS);
  private readonly router = inject(Router);

  protected readonly online = computed(
    () => this.auth.isAuthenticated() && this.auth.backendBacked(),
  );
  protected readonly query = signal('');
  protected readonly loading = signal(false);
  protected readonly failed = signal(false);
  /** A search has completed for the text now in the field. */
  protected readonly ran = signal(false);
  private readonly hits = signal<readonly SearchHit[]>([]);
  private readonly term = signal('');
  protected readonly active = signal(-1);
  private pending: unknown = null;

  private readonly field = viewChild<ElementRef<HTMLInputElement>>('field');

  protected readonly rows = computed<Row[]>(() => {
    const lang = this.i18n.lang();
    const role = this.auth.activeRole();
    const term = this.term();
    return this.hits().map((hit) => {
      const title = plainText(this.i18n.text(hit.title));
      return {
        hit,
        title:
          title ||
          (hit.kind === 'page' || hit.kind === 'content'
            ? this.i18n.t('search.untitledPage')
            : '—'),
        snippet: snippetAround(this.i18n.text(hit.snippet), term, lang),
        link: linkFor(role, hit),
      };
    });
  });

  constructor() {
    afterNextRender(() => this.field()?.nativeElement.focus());
    inject(DestroyRef).onDestroy(() => this.cancel());
  }

  protected onInput(event: Event): void {
    this.type(inputValue(event));
  }

  /** Every change of the field: wait for a pause, or go back to the hint. */
  type(text: string): void {
    this.query.set(text);
    this.cancel();
    this.active.set(-1);
    this.ran.set(false);
    if (!searchable(text)) {
      this.hits.set([]);
      this.loading.set(false);
      this.failed.set(false);
      return;
    }
    this.loading.set(true);
    const term = text.trim();
    this.pending = this.timers.setTimeout(() => {
      this.pending = null;
      void this.run(term);
    }, DEBOUNCE_MS);
  }

  protected onKey(event: KeyboardEvent): void {
    const count = this.rows().length;
    if (event.key === 'Escape') {
      event.preventDefault();
      this.type('');
    } else if (event.key === 'ArrowDown' && count) {
      event.preventDefault();
      this.active.set((this.active() + 1) % count);
    } else if (event.key === 'ArrowUp' && count) {
      event.preventDefault();
      this.active.set(this.active() <= 0 ? count - 1 : this.active() - 1);
    } else if (event.key === 'Enter') {
      const link = this.rows()[this.active()]?.link;
      if (link) {
        event.preventDefault();
        void this.router.navigate([link.path], { queryParams: link.query });
      }
    }
  }

  private async run(term: string): Promise<void> {
    this.failed.set(false);
    let hits: SearchHit[];
    try {
      hits = await this.api.search(term);
    } catch {
      if (this.query().trim() !== term) return;
      this.hits.set([]);
      this.failed.set(true);
      this.loading.set(false);
      return;
    }
    if (this.query().trim() !== term) return;
    this.term.set(term);
    this.hits.set(hits);
    this.ran.set(true);
    this.loading.set(false);
  }

  private cancel(): void {
    if (this.pending !== null) this.timers.clearTimeout(this.pending);
    this.pending = null;
  }
}
