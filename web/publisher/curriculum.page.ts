import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { PickPipe } from '../core/pick.pipe';
import { RouteAvailablePipe } from '../core/routing/available-routes';
import { TranslatePipe } from '../core/t.pipe';
import { EmptyCardComponent } from '../core/ui/empty-card';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { SrcDirective } from '../study/shared/src.directive';
import { catalogueTotals, statusTone } from './curriculum-rules';
import { PublisherApi } from './publisher-api';
import { BookSummary } from './publisher-records';

/** The publisher's books as cards with catalogue totals; each card opens the book editor. */
@Component({
  selector: 'lmt-publisher-curriculum',
  imports: [
    RouterLink,
    TranslatePipe,
    PickPipe,
    SrcDirective,
    RouteAvailablePipe,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './curriculum.page.css',
  templateUrl: './curriculum.page.html',
})
export default class PublisherCurriculumPage {
  private readonly api = inject(PublisherApi);
  private readonly auth = inject(AuthService);

  protected readonly tenantId = this.auth.session()?.activeTenantId ?? '';
  /** A failed list is shown as an empty catalogue; the console keeps the reason. */
  protected readonly list = pageLoad<readonly BookSummary[]>([], () =>
    this.api.books().catch((error: unknown) => {
      console.error('[curriculum] load failed', error);
      return [];
    }),
  );
  protected readonly books = this.list.value;
  protected readonly totals = computed(() => catalogueTotals(this.books()));
  protected readonly statusTone = statusTone;
  protected readonly placeholder = '/icons/book-placeholder.svg';
}
