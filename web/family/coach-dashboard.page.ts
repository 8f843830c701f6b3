import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { PercentPipe } from '../core/percent.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { EmptyCardComponent } from '../core/ui/empty-card';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { FamilyApi } from './family-api';
import { CoachState, LearnerWeek, coachState, coachSummary, withReports } from './family-rules';
import { FigureTileComponent } from '../core/ui/figure-tile';

const STATE_KEYS: Readonly<Record<CoachState, string>> = {
  ok: 'family.onTrack',
  low: 'family.struggling',
  idle: 'family.inactive',
};

/** A coach's learners, one row each with their week and a status. */
@Component({
  selector: 'lmt-coach-dashboard',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PercentPipe,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './family.css',
  templateUrl: './coach-dashboard.page.html',
})
export default class CoachDashboardPage {
  private readonly api = inject(FamilyApi);

  protected readonly rows = pageLoad<LearnerWeek[]>([], async () => {
    const learners = await this.api.coachees().catch(() => []);
    return withReports(learners, (id) => this.api.weekly(id));
  });
  protected readonly summary = computed(() => coachSummary(this.rows.value()));

  protected readonly state = coachState;
  protected readonly stateKey = (row: LearnerWeek) => STATE_KEYS[coachState(row.report)];
}
