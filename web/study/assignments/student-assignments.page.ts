import {
  ChangeDetectionStrategy,
  Component,
  PendingTasks,
  computed,
  inject,
  signal,
} from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { PageLoad, pageLoad } from '../../core/ui/page-load';
import { percent } from '../../core/numbers';
import { PercentPipe } from '../../core/percent.pipe';
import {
  AssignmentRow,
  EarlierGrade,
  assignmentRow,
  canHandIn,
  dueLabel,
  isLate,
  latestGrade,
  offersHandIn,
  sortRows,
} from './student-assignments-rules';
import { StudyService } from '../shared/study.service';
import { SubmissionsService } from './submissions.service';
import { ErrorLineComponent } from '../../core/forms/error-line';

/** Card of one assignment, with everything the template shows worked out. */
interface AssignmentCard {
  row: AssignmentRow;
  late: boolean;
  due: string;
  pct: number;
  offersHandIn: boolean;
  /** The earlier attempt's grade, shown while a newer hand-in waits for the teacher. */
  earlier: EarlierGrade | null;
}

/** The work teachers assigned to the learner, with progress, results and handing in. */
@Component({
  selector: 'lmt-student-assignments',
  imports: [
    ErrorLineComponent,
    RouterLink,
    TranslatePipe,
    PickPipe,
    PercentPipe,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './student-assignments.page.css',
  templateUrl: './student-assignments.page.html',
})
export default class StudentAssignmentsPage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly submissions = inject(SubmissionsService);
  private readonly i18n = inject(I18nService);
  private readonly now = inject(CLOCK);
  private readonly pending = inject(PendingTasks);
  private readonly win = inject(WINDOW);

  /** Without the assignment list the rows stay as they were (none at first). */
  protected readonly list: PageLoad<AssignmentRow[]> = pageLoad<AssignmentRow[]>([], () =>
    this.load().catch(() => this.list.value()),
  );
  /** The assignment being handed in, and the one whose hand-in failed. */
  protected readonly busy = signal('');
  protected readonly failed = signal('');
  protected readonly cards = computed<AssignmentCard[]>(() => {
    const now = this.now();
    const lang = this.i18n.lang();
    return this.list.value().map((row) => ({
      row,
      late: isLate(row, now),
      due: dueLabel(row.a.dueAt, lang),
      pct: percent(row.answered, row.total),
      offersHandIn: offersHandIn(row, now),
      earlier: row.sub?.status === 'graded' ? null : latestGrade(row.sub),
    }));
  });

  protected canHandIn(row: AssignmentRow): boolean {
    return canHandIn(row, this.busy());
  }

  protected handIn(row: AssignmentRow): void {
    // A graded hand-in stays as it is; the learner hears so before starting a new one.
    if (
      latestGrade(row.sub) &&
      !this.win.confirm(this.i18n.t('student.assignments.confirmResubmit'))
    ) {
      return;
    }
    void this.pending.run(() => this.submit(row));
  }

  private async submit(row: AssignmentRow): Promise<void> {
    this.busy.set(row.a.id);
    this.failed.set('');
    try {
      await this.submissions.handIn(row.a.id);
      await this.list.refresh();
    } catch {
      this.failed.set(row.a.id);
    } finally {
      this.busy.set('');
    }
  }

  private async load(): Promise<AssignmentRow[]> {
    if (!this.auth.backendBacked()) return [];
    const [assignments, submissions, answers] = await Promise.all([
      this.submissions.assignments(),
      this.submissions.mine().catch(() => []),
      this.study.answers().catch(() => []),
    ]);
    const answered = new Set(answers.map((answer) => answer.componentId));
    const rows = await Promise.all(
      assignments.map(async (a) => {
        const book = await this.study.book(a.bookId).catch(() => null);
        const questions = book ? this.study.quizzesOf(book) : [];
        return assignmentRow(a, book, questions, answered, submissions);
      }),
    );
    return sortRows(rows);
  }
}
