import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { CLOCK } from '../../core/browser-globals';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { TeacherApi } from '../shared/teacher-api';
import { ClassStats, LearnerProgressRow, TeacherClass, WeakTopic } from '../shared/teacher-records';
import { activeThisWeek, classAccuracy, needsSupport, rowAccuracy } from '../shared/teacher-rules';
import { FigureTileComponent } from '../../core/ui/figure-tile';

interface ClassReport {
  cls: TeacherClass;
  stats: ClassStats | null;
  progress: LearnerProgressRow[];
  weak: WeakTopic[];
  accuracy: number | null;
  active: number;
  support: LearnerProgressRow[];
}

/** The week's picture of every class: figures, hard topics and who needs support. */
@Component({
  selector: 'lmt-teacher-reports',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PercentPipe,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['../../core/ui/dashboard-page.css', '../shared/teacher.css', './reports.page.css'],
  templateUrl: './reports.page.html',
})
export default class TeacherReportsPage {
  private readonly api = inject(TeacherApi);
  private readonly now = inject(CLOCK);

  /** A failing class list shows no classes; a class's failing figures show as empty. */
  protected readonly reports = pageLoad<ClassReport[]>([], async () => {
    const classes = await this.api.classes();
    const now = this.now();
    return Promise.all(
      classes.map(async (cls) => {
        const [stats, progress, weak] = await Promise.all([
          this.api.classStats(cls.id).catch(() => null),
          this.api.classProgress(cls.id).catch(() => []),
          this.api.weakTopics(cls.id).catch(() => []),
        ]);
        return {
          cls,
          stats,
          progress,
          weak,
          accuracy: classAccuracy(progress),
          active: activeThisWeek(progress, now),
          support: needsSupport(progress),
        };
      }),
    );
  });
  protected readonly rowAccuracy = rowAccuracy;
}
