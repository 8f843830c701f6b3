import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { isApiError } from '../../core/backend';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { DAY_MONTH_YEAR, formatTime } from '../../core/dates';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextareaFieldComponent } from '../../core/forms/textarea-field';
import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { DirectGrant, GrantOutcome, LicensesApi, OwnBook } from './licenses-api';
import {
  SeatLicense,
  licenseState,
  licenseTotals,
  seatPercent,
  splitAddresses,
} from './licenses-rules';
import { FigureTileComponent } from '../../core/ui/figure-tile';
import { ErrorLineComponent } from '../../core/forms/error-line';

interface GrantData {
  grants: DirectGrant[];
  books: OwnBook[];
}

/** Schools' seat licences of the publisher's books, and books given to learners directly. */
@Component({
  selector: 'lmt-licenses',
  imports: [
    ErrorLineComponent,
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PickPipe,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
    SelectFieldComponent,
    TextareaFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './licenses.page.css',
  templateUrl: './licenses.page.html',
})
export default class LicensesPage {
  private readonly api = inject(LicensesApi);
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly now = inject(CLOCK);

  protected readonly licenses = pageLoad<SeatLicense[]>([], () =>
    this.auth.backendBacked() ? this.api.licenses() : Promise.resolve([]),
  );
  /** Either list failing leaves the grant section empty; the licences still show. */
  protected readonly grantData = pageLoad<GrantData>({ grants: [], books: [] }, () =>
    this.auth.backendBacked()
      ? Promise.all([this.api.grants(), this.api.ownBooks()]).then(
          ([grants, books]) => {
            if (!this.grantBook() && books[0]) this.grantBook.set(books[0].id);
            return { grants, books };
          },
          () => ({ grants: [], books: [] }),
        )
      : Promise.resolve({ grants: [], books: [] }),
  );

  protected readonly canIssue = computed(() => this.auth.activeRole() === 'publisher_owner');
  protected readonly totals = computed(() => licenseTotals(this.licenses.value(), this.now()));
  protected readonly bookOptions = computed<SelectOption[]>(() =>
    this.grantData.value().books.map((b) => ({ value: b.id, label: this.i18n.pick(b.title) })),
  );

  protected readonly grantBook = signal('');
  protected readonly grantEmails = signal('');
  protected readonly busy = signal(false);
  protected readonly grantResult = signal<GrantOutcome | null>(null);
  protected readonly grantError = signal('');
  protected readonly seatPercent = seatPercent;

  protected state(license: SeatLicense): string {
    return licenseState(license, this.now());
  }

  protected date(at: string): string {
    return at ? formatTime(at, this.i18n.lang(), DAY_MONTH_YEAR) : '—';
  }

  protected async give(): Promise<void> {
    const emails = splitAddresses(this.grantEmails());
    if (this.busy() || !this.grantBook() || emails.length === 0) return;
    this.busy.set(true);
    this.grantError.set('');
    this.grantResult.set(null);
    try {
      const outcome = await this.api.grant(this.grantBook(), emails);
      this.grantResult.set(outcome);
      if (outcome.granted.length > 0) {
        // Only the addresses that need attention stay in the field.
        this.grantEmails.set([...outcome.notFound, ...outcome.notLearner].join('\n'));
        await this.grantData.refresh();
      }
    } catch (error) {
      this.grantError.set(
        isApiError(error) && error.message ? error.message : this.i18n.t('licenses.loadFailedText'),
      );
    } finally {
      this.busy.set(false);
    }
  }

  protected async revoke(grant: DirectGrant): Promise<void> {
    if (!this.win.confirm(this.i18n.t('grants.revokeConfirm', { name: grant.displayName }))) return;
    this.busy.set(true);
    try {
      await this.api.revoke(grant.bookId, grant.learnerId);
      await this.grantData.refresh();
    } catch {
      // The grant stays in the list, which is what is still true.
    } finally {
      this.busy.set(false);
    }
  }
}
