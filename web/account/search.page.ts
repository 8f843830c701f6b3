import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  ElementRef,
  afterNextRender,
  computed,
  inject,
  signal,
  untracked,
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
import { pageLoad } from '../core/ui/page-load';
import { SearchApi } from './search-api';
import {
  DEBOUNCE_MS,
  SEARCH_LIMIT,
  SearchHit,
  SearchLink,
  Snippet,
  linkFor,
  searchable,
  snippetAround,
} from './search-rules';
import { ErrorLineComponent } from '../core/forms/error-line';

/** A term with what the server found for it. */
interface Found {
  term: string;
  hits: readonly SearchHit[];
}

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
  imports: [ErrorLineComponent, NgTemplateOutlet, RouterLink, TranslatePipe],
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
  /** The pause after typing is running. */
  private readonly waiting = signal(false);
  /** The term searched for after the pause; empty when the field holds too little. */
  private readonly searched = signal('');
  private readonly results = pageLoad<Found, string>(
    { term: '', hits: [] },
    {
      params: this.searched,
      fetch: async (term) => ({
        term,
        hits: term ? await this.api.search(term, SEARCH_LIMIT, untracked(this.i18n.lang)) : [],
      }),
    },
  );
  protected readonly loading = computed(
    () => this.waiting() || (this.searched() !== '' && this.results.loading()),
  );
  protected readonly failed = computed(
    () => !this.waiting() && this.searched() !== '' && this.results.failed(),
  );
  /** A search has completed for the text now in the field. */
  protected readonly ran = computed(
    () => !this.waiting() && this.searched() !== '' && this.results.status() === 'ready',
  );
  private readonly hits = computed(() => (this.failed() ? [] : this.results.value().hits));
  private readonly term = computed(() => this.results.value().term);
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
    if (!searchable(text)) {
      this.waiting.set(false);
      this.searched.set('');
      return;
    }
    this.waiting.set(true);
    const term = text.trim();
    this.pending = this.timers.setTimeout(() => {
      this.pending = null;
      this.waiting.set(false);
      // At once, and again for the same term.
      this.searched.set(term);
      void this.results.reload();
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

  private cancel(): void {
    if (this.pending !== null) this.timers.clearTimeout(this.pending);
    this.pending = null;
  }
}
