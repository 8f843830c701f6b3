import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { CLOCK, WINDOW } from '../../core/browser-globals';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { dayKey } from '../../core/dates';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { StudyService } from '../../study/shared/study.service';
import { PublisherApi } from '../shared/publisher-api';
import { downloadFile } from '../shared/publisher-helpers';
import { ContentBook } from '../shared/publisher-records';
import {
  BankReader,
  KNOWN_KINDS,
  PAGE_SIZE,
  filterItems,
  kindLabelKey,
  questionItems,
  questionsCsv,
} from './question-bank-rules';
import { CheckFieldComponent } from '../../core/forms/check-field';

interface Loaded {
  books: ContentBook[];
  /** Some full books failed and are missing from the list. */
  partial: boolean;
}

/** Every question of the publisher's books in one searchable list, with problems flagged. */
@Component({
  selector: 'lmt-question-bank',
  imports: [
    CheckFieldComponent,
    RouterLink,
    TranslatePipe,
    TextFieldComponent,
    SelectFieldComponent,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './question-bank.page.css',
  templateUrl: './question-bank.page.html',
})
export default class QuestionBankPage {
  private readonly api = inject(PublisherApi);
  private readonly study = inject(StudyService);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly now = inject(CLOCK);

  protected readonly data = pageLoad<Loaded>({ books: [], partial: false }, async () => {
    const list = await this.api.books();
    const settled = await Promise.allSettled(list.map((book) => this.api.fullBook(book.id)));
    const books = settled.flatMap((result) =>
      result.status === 'fulfilled' ? [result.value] : [],
    );
    return { books, partial: books.length < settled.length };
  });

  protected readonly q = signal('');
  protected readonly bookId = signal('');
  protected readonly kind = signal('');
  protected readonly onlyIssues = signal(false);
  protected readonly shown = signal(PAGE_SIZE);

  /** Rebuilt when the interface language changes, since titles are shown in it. */
  protected readonly items = computed(() => {
    const lang = this.i18n.lang();
    const reader: BankReader = {
      quiz: (component) => this.study.quiz(component),
      text: (value) => this.study.text(value),
      pick: (value) => this.i18n.pick(value),
      t: (key, params) => this.i18n.t(key, params),
      locale: lang,
    };
    return questionItems(this.data.value().books, reader);
  });
  protected readonly issueCount = computed(
    () => this.items().filter((item) => item.issues.length > 0).length,
  );
  protected readonly filtered = computed(() =>
    filterItems(
      this.items(),
      { q: this.q(), bookId: this.bookId(), kind: this.kind(), onlyIssues: this.onlyIssues() },
      this.i18n.lang(),
    ),
  );
  protected readonly visible = computed(() => this.filtered().slice(0, this.shown()));

  protected readonly bookOptions = computed<SelectOption[]>(() => [
    { value: '', label: this.i18n.t('pub.analytics.allBooks') },
    ...this.data
      .value()
      .books.map((book) => ({ value: book.id, label: this.i18n.pick(book.title) })),
  ]);
  protected readonly kindOptions = computed<SelectOption[]>(() => [
    { value: '', label: this.i18n.t('pub.qbank.allTypes') },
    ...KNOWN_KINDS.map((entry) => ({ value: entry.kind, label: this.i18n.t(entry.label) })),
  ]);
  protected readonly kindLabelKey = kindLabelKey;

  protected setQuery(q: string): void {
    this.q.set(q);
    this.shown.set(PAGE_SIZE);
  }

  protected setBook(bookId: string): void {
    this.bookId.set(bookId);
    this.shown.set(PAGE_SIZE);
  }

  protected setKind(kind: string): void {
    this.kind.set(kind);
    this.shown.set(PAGE_SIZE);
  }

  protected setOnlyIssues(only: boolean): void {
    this.onlyIssues.set(only);
    this.shown.set(PAGE_SIZE);
  }

  protected showMore(): void {
    this.shown.update((shown) => shown + PAGE_SIZE);
  }

  /** Exports the whole filtered list, not only the part on screen. */
  protected exportCsv(): void {
    const csv = questionsCsv(this.filtered(), (key) => this.i18n.t(key));
    const win = this.win as Window & typeof globalThis;
    const host = { document: win.document, URL: win.URL, setTimeout: win.setTimeout.bind(win) };
    downloadFile(host, `questions-${dayKey(this.now())}.csv`, csv);
  }
}
