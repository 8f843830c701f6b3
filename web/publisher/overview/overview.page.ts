import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { SrcDirective } from '../../core/ui/src.directive';
import { AnalyticsTotals, StudioBook } from '../shared/studio-records';
import { countText, versionText } from '../shared/studio-format';
import { StudioToolsApi } from '../shared/studio-tools-api';
import { FigureTileComponent } from '../../core/ui/figure-tile';
import { ErrorLineComponent } from '../../core/forms/error-line';

interface Overview {
  /** Null when the list failed to load. */
  books: StudioBook[] | null;
  /** Null when the figure did not arrive. */
  aiCalls: number | null;
  reach: AnalyticsTotals | null;
}

const NOTHING: Overview = { books: [], aiCalls: null, reach: null };

/** The publisher's home: book figures, the books themselves and the learners they reach. */
@Component({
  selector: 'lmt-publisher-overview',
  imports: [
    ErrorLineComponent,
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PickPipe,
    RouteAvailablePipe,
    SrcDirective,
    LoadingLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: [
    '../../core/ui/dashboard-page.css',
    '../shared/studio-tools.css',
    './overview.page.css',
  ],
  templateUrl: './overview.page.html',
})
export default class PublisherOverviewPage {
  private readonly api = inject(StudioToolsApi);
  private readonly i18n = inject(I18nService);

  /** Three requests that fail each on their own; the page as a whole never fails. */
  protected readonly overview = pageLoad<Overview>(NOTHING, async () => {
    const [books, aiCalls, analytics] = await Promise.all([
      this.api.books().catch(() => null),
      this.api.myAiCalls().catch(() => null),
      this.api.analytics().catch(() => null),
    ]);
    return { books, aiCalls, reach: analytics?.totals ?? null };
  });
  protected readonly books = computed(() => this.overview.value().books ?? []);
  protected readonly booksFailed = computed(() => this.overview.value().books === null);
  protected readonly reach = computed(() => this.overview.value().reach);
  protected readonly figures = computed(() => {
    const books = this.books();
    const withStatus = (status: string) => books.filter((book) => book.status === status).length;
    const aiCalls = this.overview.value().aiCalls;
    return [
      { labelKey: 'overview.published', value: withStatus('published'), testId: 'fig-published' },
      { labelKey: 'overview.inReview', value: withStatus('review'), testId: 'fig-review' },
      { labelKey: 'overview.drafts', value: withStatus('draft'), testId: 'fig-drafts' },
      { labelKey: 'overview.aiCalls30', value: aiCalls, testId: 'fig-ai-calls' },
    ];
  });

  protected readonly versionText = versionText;

  protected count(value: number | null): string {
    return value === null ? '—' : countText(value, this.i18n.lang());
  }
}
