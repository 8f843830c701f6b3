import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute, Router, RouterLink } from '@angular/router';

import { CLOCK, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { TeacherApi } from '../shared/teacher-api';
import {
  ClassStats,
  LearnerProgressRow,
  SchoolLearner,
  TeacherClass,
  WeakTopic,
} from '../shared/teacher-records';
import {
  candidates,
  classAccuracy,
  isLowAccuracy,
  relativeAge,
  rowAccuracy,
} from '../shared/teacher-rules';
import { FigureTileComponent } from '../../core/ui/figure-tile';
import { CheckFieldComponent } from '../../core/forms/check-field';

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
  imports: [
    CheckFieldComponent,
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PercentPipe,
    LoadingLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: [
    '../../core/ui/dashboard-page.css',
    '../shared/teacher.css',
    './class-detail.page.css',
  ],
  templateUrl: './class-detail.page.html',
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
