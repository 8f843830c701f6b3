import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { CLOCK } from '../../core/browser-globals';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { percent, percentShare } from '../../core/numbers';
import { plainText } from '../../core/text';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { DailyColumnsComponent } from '../../core/ui/daily-columns';
import { Analytics, AnalyticsBook, HardQuestion } from '../shared/studio-records';
import { band, countText, lastMonthSlots, share } from '../shared/studio-format';
import { StudioToolsApi } from '../shared/studio-tools-api';
import { FigureTileComponent } from '../../core/ui/figure-tile';

/** How learners across every school get on with the publisher's books, for all or one book. */
@Component({
  selector: 'lmt-analytics',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PercentPipe,
    PickPipe,
    RouteAvailablePipe,
    SelectFieldComponent,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
    DailyColumnsComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['../../core/ui/dashboard-page.css', '../shared/studio-tools.css'],
  templateUrl: './analytics.page.html',
})
export default class AnalyticsPage {
  private readonly api = inject(StudioToolsApi);
  private readonly i18n = inject(I18nService);
  private readonly now = inject(CLOCK);

  /** Empty for all books. */
  protected readonly bookId = signal('');
  /** The books of the last answer for all books, so the choice keeps listing them all. */
  protected readonly allBooks = signal<readonly AnalyticsBook[]>([]);
  protected readonly record = pageLoad<Analytics | null>(null, async () => {
    const bookId = this.bookId();
    const loaded = await this.api.analytics(bookId);
    if (!bookId) this.allBooks.set(loaded.books);
    return loaded;
  });

  private readonly titles = computed(
    () => new Map(this.allBooks().map((book) => [book.bookId, this.i18n.pick(book.title)])),
  );
  protected readonly bookOptions = computed<SelectOption[]>(() => [
    { value: '', label: this.i18n.t('analytics.allBooks') },
    ...this.allBooks().map((book) => ({ value: book.bookId, label: this.i18n.pick(book.title) })),
  ]);
  protected readonly hasActivity = computed(() => {
    const totals = this.record.value()?.totals;
    return !!totals && (totals.learners > 0 || totals.enrollments > 0);
  });
  protected readonly days = computed(() =>
    lastMonthSlots(
      this.i18n,
      this.now(),
      'analytics',
      this.record.value()?.daily ?? [],
      (entry) => entry.answers,
      (entry, lang) => ({
        p: percent(entry.correct, entry.answers),
        l: countText(entry.learners, lang),
      }),
    ),
  );

  protected readonly band = band;
  protected readonly pct = percent;
  protected readonly pctShare = percentShare;
  protected readonly share = share;

  protected count(value: number): string {
    return countText(value, this.i18n.lang());
  }

  protected titleOf(bookId: string): string {
    return this.titles().get(bookId) ?? '';
  }

  protected stemOf(question: HardQuestion): string {
    return plainText(this.i18n.text(question.stem)) || this.i18n.t('quiz.question');
  }

  protected chooseBook(bookId: string): void {
    this.bookId.set(bookId);
    void this.record.reload();
  }

  protected readonly format = (value: number) => countText(value, this.i18n.lang());
}
