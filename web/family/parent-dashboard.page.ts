import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { TextFieldComponent } from '../core/forms/text-field';
import { PercentPipe } from '../core/percent.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { EmptyCardComponent } from '../core/ui/empty-card';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { FamilyApi } from './family-api';
import { LearnerWeek, cardTopics, withReports } from './family-rules';

/** A parent's children with their last seven days, and linking another child by e-mail. */
@Component({
  selector: 'lmt-parent-dashboard',
  imports: [
    RouterLink,
    TranslatePipe,
    PercentPipe,
    TextFieldComponent,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './family.css',
  templateUrl: './parent-dashboard.page.html',
})
export default class ParentDashboardPage {
  private readonly api = inject(FamilyApi);

  /** A failing child list leaves no cards; a failing report leaves its card without figures. */
  protected readonly cards = pageLoad<LearnerWeek[]>([], async () => {
    const children = await this.api.children().catch(() => []);
    return withReports(children, (id) => this.api.weekly(id));
  });
  protected readonly email = signal('');
  protected readonly busy = signal(false);
  protected readonly message = signal('');
  protected readonly error = signal(false);

  protected readonly cardTopics = cardTopics;

  protected async link(event: Event): Promise<void> {
    event.preventDefault();
    const address = this.email().trim();
    if (!address || this.busy()) return;
    this.message.set('');
    this.error.set(false);
    this.busy.set(true);
    try {
      const outcome = await this.api.addChild(address);
      this.email.set('');
      this.message.set(outcome === 'linked' ? 'family.linked' : 'family.linkPending');
      void this.cards.refresh();
    } catch {
      // Whatever went wrong, the parent learns only that no learner has that address.
      this.error.set(true);
      this.message.set('family.linkFailed');
    } finally {
      this.busy.set(false);
    }
  }
}
