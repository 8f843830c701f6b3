import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { CLOCK } from '../core/browser-globals';
import { PercentPipe } from '../core/percent.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { EmptyCardComponent } from '../core/ui/empty-card';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { TeacherApi } from './teacher-api';
import { ClassStats, LearnerProgressRow, TeacherClass, WeakTopic } from './teacher-records';
import { activeThisWeek, classAccuracy, needsSupport, rowAccuracy } from './teacher-rules';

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
  imports: [RouterLink, TranslatePipe, PercentPipe, LoadingLineComponent, EmptyCardComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./teacher.css'],
  styles: `
    .reports {
      display: grid;
      gap: var(--space-4);
      margin: 0;
      padding: 0;
      list-style: none;
    }
    .report {
      display: grid;
      gap: var(--space-4);
    }
    .report .head a {
      color: var(--accent);
      font-weight: 600;
      text-decoration: none;
    }
    .columns {
      display: grid;
      grid-template-columns: repeat(auto-fit, minmax(240px, 1fr));
      gap: var(--space-4);
    }
    .columns > div {
      display: grid;
      align-content: start;
      gap: var(--space-2);
    }
    .support {
      display: grid;
      gap: var(--space-1);
      margin: 0;
      padding: 0;
      list-style: none;
    }
    .support li {
      display: flex;
      justify-content: space-between;
      gap: var(--space-3);
    }
  `,
  template: `
    <div class="page teaching">
      <header>
        <h1>{{ 'teacher.reports.title' | t }}</h1>
        <p class="muted">{{ 'teacher.reports.lead' | t }}</p>
      </header>
      @if (reports.loading()) {
        <lmt-loading-line />
      } @else if (reports.value().length === 0) {
        <lmt-empty-card emoji="📊" testId="no-classes">
          <p>{{ 'teacher.classes.emptyText' | t }}</p>
        </lmt-empty-card>
      } @else {
        <ul class="reports" role="list">
          @for (r of reports.value(); track r.cls.id) {
            <li class="card report" data-testid="class-report">
              <div class="head">
                <h2 dir="auto">{{ r.cls.name }}</h2>
                <a [routerLink]="['/teacher/classes', r.cls.id]"
                  >{{ 'teacher.reports.open' | t }} →</a
                >
              </div>
              <div class="tiles">
                <div class="tile">
                  <strong data-testid="rep-learners">{{ r.progress.length }}</strong>
                  <span class="muted small">{{ 'teacher.learners' | t }}</span>
                </div>
                <div class="tile">
                  <strong data-testid="rep-active">{{ r.active }}</strong>
                  <span class="muted small">{{ 'teacher.reports.active7' | t }}</span>
                </div>
                <div class="tile">
                  <strong data-testid="rep-accuracy">{{
                    (r.accuracy === null ? null : r.accuracy / 100) | percent
                  }}</strong>
                  <span class="muted small">{{ 'progress.accuracy' | t }}</span>
                </div>
                <div class="tile">
                  <strong data-testid="rep-to-grade">{{ r.stats?.pendingSubmissions ?? 0 }}</strong>
                  <span class="muted small">{{ 'teacher.toGrade' | t }}</span>
                </div>
              </div>
              <div class="columns">
                <div>
                  <h3>{{ 'teacher.weakTopics' | t }}</h3>
                  @if (r.weak.length === 0) {
                    <p class="muted">{{ 'teacher.reports.noWeak' | t }}</p>
                  } @else {
                    <ul class="chips" role="list">
                      @for (topic of r.weak; track topic.topic) {
                        <li class="chip" data-testid="rep-weak">
                          <span dir="auto">{{ topic.topic }}</span> ·
                          {{ topic.avgScore | percent }}
                        </li>
                      }
                    </ul>
                  }
                </div>
                <div>
                  <h3>{{ 'teacher.reports.needHelp' | t }}</h3>
                  @if (r.support.length === 0) {
                    <p class="muted">{{ 'teacher.reports.allGood' | t }}</p>
                  } @else {
                    <ul class="support" role="list">
                      @for (row of r.support; track row.learnerId) {
                        <li data-testid="rep-support">
                          <span dir="auto">{{ row.displayName }}</span>
                          <strong class="bad">{{ rowAccuracy(row)! / 100 | percent }}</strong>
                        </li>
                      }
                    </ul>
                  }
                </div>
              </div>
            </li>
          }
        </ul>
      }
    </div>
  `,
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
