import {
  ChangeDetectionStrategy,
  Component,
  ViewEncapsulation,
  computed,
  inject,
} from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { WINDOW } from '../core/browser-globals';
import { PercentPipe } from '../core/percent.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { masteryPercent } from '../study/progress/progress-rules';
import { FamilyApi, LinkedLearner, WeeklyReport } from './family-api';
import { attendance, periodLabel } from './family-rules';

interface ReportView {
  report: WeeklyReport | null;
  learner: LinkedLearner | null;
}

/**
 * One learner's week on a sheet made for paper: printing hides the
 * application's chrome and the bar above the sheet, and fits the sheet on one
 * A4 or Letter page. Its styles are global (no encapsulation) because they
 * reach the shell around the page when printing.
 */
@Component({
  selector: 'lmt-weekly-report',
  imports: [RouterLink, TranslatePipe, PercentPipe, LoadingLineComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  encapsulation: ViewEncapsulation.None,
  styleUrl: './weekly-report.page.css',
  templateUrl: './weekly-report.page.html',
})
export default class WeeklyReportPage {
  private readonly api = inject(FamilyApi);
  private readonly auth = inject(AuthService);
  private readonly win = inject(WINDOW);

  /** The learner's id, from the `child` query parameter (read before the first load starts). */
  private readonly child = inject(ActivatedRoute).snapshot.queryParamMap.get('child') ?? '';

  private readonly coach = computed(() => this.auth.activeRole() === 'coach');
  protected readonly home = computed(() => (this.coach() ? '/coach' : '/parent'));

  protected readonly view = pageLoad<ReportView>({ report: null, learner: null }, async () => {
    const id = this.child;
    const list = this.coach() ? this.api.coachees() : this.api.children();
    try {
      const [learners, report] = await Promise.all([list, this.api.weekly(id)]);
      return { report, learner: learners.find((l) => l.childId === id) ?? null };
    } catch {
      return { report: null, learner: null };
    }
  });

  protected readonly masteryPercent = masteryPercent;
  protected readonly periodLabel = periodLabel;
  protected readonly attendance = attendance;

  protected print(): void {
    this.win.print();
  }
}
