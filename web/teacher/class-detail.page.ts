import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute, Router, RouterLink } from '@angular/router';

import { CLOCK, WINDOW } from '../core/browser-globals';
import { I18nService } from '../core/i18n.service';
import { PercentPipe } from '../core/percent.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { TeacherApi } from './teacher-api';
import {
  ClassStats,
  LearnerProgressRow,
  SchoolLearner,
  TeacherClass,
  WeakTopic,
} from './teacher-records';
import {
  candidates,
  classAccuracy,
  isLowAccuracy,
  relativeAge,
  rowAccuracy,
} from './teacher-rules';

interface ClassView {
  cls: TeacherClass | null;
  stats: ClassStats | null;
  progress: LearnerProgressRow[];
  weak: WeakTopic[];
  school: SchoolLearner[];
}

const EMPTY: ClassView = { cls: null, stats: null, progress: [], weak: [], school: [] };

/** One class: its figures, each learner's progress, adding learners and the hard topics. */
@Component({
  selector: 'lmt-class-detail',
  imports: [RouterLink, TranslatePipe, PercentPipe, LoadingLineComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./teacher.css'],
  styles: `
    .back {
      color: var(--accent);
      text-decoration: none;
      font-weight: 600;
    }
    .bar {
      display: inline-block;
      inline-size: 64px;
      block-size: 6px;
      margin-inline-end: var(--space-2);
      border-radius: var(--r-sm);
      background: var(--rule-soft);
      overflow: hidden;
      vertical-align: middle;
    }
    .bar > span {
      display: block;
      block-size: 100%;
      background: var(--ok);
    }
    .bar.low > span {
      background: var(--bad);
    }
    .chip.picked {
      outline: 2px solid var(--accent);
    }
    .chip input {
      margin: 0;
    }
    section {
      display: grid;
      gap: var(--space-3);
    }
  `,
  template: `
    <div class="page teaching">
      <a class="back" routerLink="/teacher/classes">← {{ 'teacher.classes.title' | t }}</a>
      @if (view.loading()) {
        <lmt-loading-line />
      } @else if (!cls()) {
        <p class="card" data-testid="class-not-found">{{ 'teacher.classNotFound' | t }}</p>
      } @else {
        <header class="head">
          <div>
            <h1 dir="auto" data-testid="class-name">{{ cls()!.name }}</h1>
            @if (cls()!.grade) {
              <span class="muted">{{ 'teacher.classes.gradeN' | t: { n: cls()!.grade } }}</span>
            }
          </div>
          <div class="actions">
            <a
              class="btn btn-primary"
              data-testid="assign-to-class"
              routerLink="/teacher/assignments"
              [queryParams]="{ class: classId }"
              >{{ 'teacher.assignToClass' | t }}</a
            >
            <button
              type="button"
              class="btn btn-danger"
              data-testid="delete-class"
              (click)="deleteClass()"
            >
              {{ 'teacher.deleteClass' | t }}
            </button>
          </div>
        </header>

        <div class="tiles">
          <div class="card tile">
            <strong data-testid="fig-learners">{{ progress().length }}</strong>
            <span class="muted small">{{ 'teacher.learners' | t }}</span>
          </div>
          <div class="card tile">
            <strong data-testid="fig-accuracy">{{
              (accuracy() === null ? null : accuracy()! / 100) | percent
            }}</strong>
            <span class="muted small">{{ 'progress.accuracy' | t }}</span>
          </div>
          <div class="card tile">
            <strong data-testid="fig-mastery">{{ stats()?.avgMastery | percent }}</strong>
            <span class="muted small">{{ 'teacher.mastery' | t }}</span>
          </div>
          <div class="card tile">
            <strong data-testid="fig-to-grade">{{ stats()?.pendingSubmissions ?? 0 }}</strong>
            <span class="muted small">{{ 'teacher.toGrade' | t }}</span>
          </div>
        </div>

        <section aria-labelledby="class-learners">
          <h2 id="class-learners">{{ 'teacher.learners' | t }}</h2>
          @if (progress().length === 0) {
            <p class="muted" data-testid="no-learners">{{ 'teacher.noLearners' | t }}</p>
          } @else {
            <div class="card table-wrap">
              <table>
                <thead>
                  <tr>
                    <th scope="col">{{ 'teacher.col.learner' | t }}</th>
                    <th scope="col">{{ 'progress.answered' | t }}</th>
                    <th scope="col">{{ 'progress.accuracy' | t }}</th>
                    <th scope="col">{{ 'teacher.mastery' | t }}</th>
                    <th scope="col">{{ 'progress.toReview' | t }}</th>
                    <th scope="col">{{ 'teacher.col.lastActive' | t }}</th>
                    <th scope="col">
                      <span class="visually-hidden">{{ 'teacher.removeLearner' | t }}</span>
                    </th>
                  </tr>
                </thead>
                <tbody>
                  @for (row of progress(); track row.learnerId) {
                    <tr data-testid="learner-row">
                      <td>
                        <strong dir="auto">{{ row.displayName }}</strong>
                      </td>
                      <td>{{ row.answered }}</td>
                      <td data-testid="row-accuracy">
                        @if (rowAccuracy(row) === null) {
                          —
                        } @else {
                          <span class="bar" aria-hidden="true" [class.low]="isLowAccuracy(row)">
                            <span [style.width.%]="(row.correct / row.answered) * 100"></span>
                          </span>
                          {{ rowAccuracy(row)! / 100 | percent }}
                        }
                      </td>
                      <td>{{ row.avgMastery | percent }}</td>
                      <td>{{ row.openReviews }}</td>
                      <td>{{ lastActive(row) }}</td>
                      <td>
                        <button
                          type="button"
                          class="btn btn-ghost btn-sm"
                          (click)="removeLearner(row)"
                        >
                          {{ 'teacher.removeLearner' | t }}
                        </button>
                      </td>
                    </tr>
                  }
                </tbody>
              </table>
            </div>
          }
        </section>

        <section aria-labelledby="class-add">
          <h2 id="class-add">{{ 'teacher.addLearners' | t }}</h2>
          @if (candidates().length === 0) {
            <p class="muted" data-testid="all-learners-in">{{ 'teacher.allLearnersIn' | t }}</p>
          } @else {
            <ul class="chips" role="list">
              @for (learner of candidates(); track learner.id) {
                <li>
                  <label
                    class="chip"
                    data-testid="candidate"
                    [class.picked]="picked().includes(learner.id)"
                  >
                    <input
                      type="checkbox"
                      [checked]="picked().includes(learner.id)"
                      (change)="toggle(learner.id)"
                    />
                    <span dir="auto">{{ learner.displayName }}</span>
                  </label>
                </li>
              }
            </ul>
            <p>
              <button
                type="button"
                class="btn btn-primary"
                data-testid="add-learners"
                [disabled]="picked().length === 0 || busy()"
                (click)="addPicked()"
              >
                {{ 'teacher.addN' | t: { count: picked().length } }}
              </button>
            </p>
          }
        </section>

        @if (weak().length > 0) {
          <section aria-labelledby="class-weak">
            <h2 id="class-weak">{{ 'teacher.weakTopics' | t }}</h2>
            <ul class="chips" role="list">
              @for (topic of weak(); track topic.topic) {
                <li class="chip" data-testid="weak-topic">
                  <span dir="auto">{{ topic.topic }}</span> · {{ topic.avgScore | percent }} ·
                  {{ 'teacher.nLearners' | t: { count: topic.learnerCount } }}
                </li>
              }
            </ul>
          </section>
        }
      }
    </div>
  `,
})
export default class ClassDetailPage {
  private readonly api = inject(TeacherApi);
  private readonly router = inject(Router);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly now = inject(CLOCK);

  protected readonly classId = inject(ActivatedRoute).snapshot.paramMap.get('classId') ?? '';

  /** Only the class itself decides between the page and the not-found text. */
  protected readonly view = pageLoad<ClassView>(EMPTY, async () => {
    const id = this.classId;
    const [cls, stats, progress, weak, school] = await Promise.all([
      this.api.classDetail(id).catch(() => null),
      this.api.classStats(id).catch(() => null),
      this.api.classProgress(id).catch(() => []),
      this.api.weakTopics(id).catch(() => []),
      this.api.schoolLearners().catch(() => []),
    ]);
    return { cls, stats, progress, weak, school };
  });
  protected readonly cls = computed(() => this.view.value().cls);
  protected readonly stats = computed(() => this.view.value().stats);
  protected readonly progress = computed(() => this.view.value().progress);
  protected readonly weak = computed(() => this.view.value().weak);
  protected readonly candidates = computed(() =>
    candidates(this.view.value().school, this.progress()),
  );
  protected readonly accuracy = computed(() => classAccuracy(this.progress()));
  protected readonly busy = signal(false);
  protected readonly picked = signal<readonly string[]>([]);

  protected readonly rowAccuracy = rowAccuracy;
  protected readonly isLowAccuracy = isLowAccuracy;

  protected lastActive(row: LearnerProgressRow): string {
    if (row.lastAt === null) return this.i18n.t('teacher.never');
    const age = relativeAge(row.lastAt, this.now());
    return this.i18n.t(age.key, { n: age.n });
  }

  protected toggle(id: string): void {
    this.picked.update((ids) => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]));
  }

  protected async addPicked(): Promise<void> {
    if (this.picked().length === 0 || this.busy()) return;
    this.busy.set(true);
    try {
      await this.api.addMembers(this.classId, this.picked());
      this.picked.set([]);
      await this.view.refresh();
    } catch {
      // The choice stays for another try.
    } finally {
      this.busy.set(false);
    }
  }

  protected async removeLearner(row: LearnerProgressRow): Promise<void> {
    if (!this.win.confirm(this.i18n.t('teacher.confirmRemove', { name: row.displayName }))) return;
    try {
      await this.api.removeMember(this.classId, row.learnerId);
      await this.view.refresh();
    } catch {
      // The row stays as it was.
    }
  }

  protected async deleteClass(): Promise<void> {
    const name = this.cls()?.name ?? '';
    if (!this.win.confirm(this.i18n.t('teacher.confirmDeleteClass', { name }))) return;
    try {
      await this.api.deleteClass(this.classId);
      await this.router.navigateByUrl('/teacher/classes');
    } catch {
      // The class stays on screen.
    }
  }
}
