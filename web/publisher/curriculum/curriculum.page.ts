import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { Router, RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { SrcDirective } from '../../core/ui/src.directive';
import { contentLangFor } from '../book-editor/editor-rules';
import { catalogueTotals, statusTone } from './curriculum-rules';
import { PublisherApi } from '../shared/publisher-api';
import { BookSummary } from '../shared/publisher-records';
import { FigureTileComponent } from '../../core/ui/figure-tile';

/** The publisher's books as cards with catalogue totals; each card opens the book editor. */
@Component({
  selector: 'lmt-publisher-curriculum',
  imports: [
    FigureTileComponent,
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
  private readonly i18n = inject(I18nService);
  private readonly router = inject(Router);
  private readonly win = inject(WINDOW);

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
  protected readonly creating = signal(false);

  /** Starts an empty draft in the active workspace and opens it in the editor. */
  protected async newBook(): Promise<void> {
    const lang = contentLangFor(this.i18n.lang());
    this.creating.set(true);
    try {
      const book = await this.api.createBook({ [lang]: this.i18n.t('curriculum.untitled') });
      await this.router.navigate(['/publisher/curriculum/book', book.id]);
    } catch {
      this.win.alert(this.i18n.t('editor.actionFailed'));
    } finally {
      this.creating.set(false);
    }
  }
}
