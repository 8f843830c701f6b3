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
import { CLOCK } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { percent } from '../progress/progress-rules';
import {
  AssignmentRow,
  assignmentRow,
  canHandIn,
  dueLabel,
  isLate,
  offersHandIn,
  sortRows,
} from './student-assignments-rules';
import { StudyService } from '../shared/study.service';
import { SubmissionsService } from './submissions.service';

/** Card of one assignment, with everything the template shows worked out. */
interface AssignmentCard {
  row: AssignmentRow;
  late: boolean;
  due: string;
  pct: number;
  offersHandIn: boolean;
}

/** The work teachers assigned to the learner, with progress, results and handing in. */
@Component({
  selector: 'lmt-student-assignments',
  imports: [RouterLink, TranslatePipe, PickPipe],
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

  private readonly loadingState = signal(true);
  private readonly rows = signal<AssignmentRow[]>([]);
  private readonly busyId = signal('');
  private readonly failedId = signal('');

  protected readonly loading = this.loadingState.asReadonly();
  protected readonly busy = this.busyId.asReadonly();
  protected readonly failed = this.failedId.asReadonly();
  protected readonly cards = computed<AssignmentCard[]>(() => {
    const now = this.now();
    const lang = this.i18n.lang();
    return this.rows().map((row) => ({
      row,
      late: isLate(row, now),
      due: dueLabel(row.a.dueAt, lang),
      pct: percent(row.answered, row.total),
      offersHandIn: offersHandIn(row, now),
    }));
  });

  constructor() {
    void this.pending.run(() => this.load());
  }

  protected canHandIn(row: AssignmentRow): boolean {
    return canHandIn(row, this.busyId());
  }

  protected handIn(row: AssignmentRow): void {
    void this.pending.run(() => this.submit(row));
  }

  private async submit(row: AssignmentRow): Promise<void> {
    this.busyId.set(row.a.id);
    this.failedId.set('');
    try {
      await this.submissions.handIn(row.a.id);
      await this.load();
    } catch {
      this.failedId.set(row.a.id);
    } finally {
      this.busyId.set('');
    }
  }

  private async load(): Promise<void> {
    try {
      if (!this.auth.backendBacked()) return;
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
      this.rows.set(sortRows(rows));
    } catch {
      // Without the assignment list the rows stay as they were.
    } finally {
      this.loadingState.set(false);
    }
  }
}
