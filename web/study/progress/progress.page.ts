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
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { MasteryItem } from '../shared/book';
import { reviewCounts } from '../lobby/lobby-rules';
import {
  BookStats,
  bookStats,
  masteryPercent,
  percent,
  totals,
  weakTopics,
} from './progress-rules';
import { SrcDirective } from '../shared/src.directive';
import { lastAnswers } from '../shared/study-rules';
import { StudyService } from '../shared/study.service';

/** What the learner has done: answered, accuracy and completion per book and chapter. */
@Component({
  selector: 'lmt-progress',
  imports: [RouterLink, TranslatePipe, PickPipe, SrcDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './progress.page.css',
  templateUrl: './progress.page.html',
})
export default class ProgressPage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly now = inject(CLOCK);
  private readonly pending = inject(PendingTasks);

  private readonly fromBackend = this.auth.backendBacked();
  private readonly loadingState = signal(this.fromBackend);
  private readonly bookList = signal<BookStats[]>([]);
  private readonly dueCount = signal(0);
  private readonly weakList = signal<MasteryItem[]>([]);

  protected readonly loading = this.loadingState.asReadonly();
  protected readonly books = this.bookList.asReadonly();
  protected readonly due = this.dueCount.asReadonly();
  protected readonly weak = this.weakList.asReadonly();
  protected readonly totals = computed(() => totals(this.bookList()));
  protected readonly percent = percent;
  protected readonly masteryPercent = masteryPercent;

  constructor() {
    if (this.fromBackend) void this.pending.run(() => this.load());
  }

  private async load(): Promise<void> {
    const none = () => [];
    const [enrollments, answers, retention, mastery] = await Promise.all([
      this.study.enrollments().catch(none),
      this.study.answers().catch(none),
      this.study.retention().catch(none),
      this.study.mastery().catch(none),
    ]);
    const latest = lastAnswers(answers);
    const isQuiz = this.study.isQuiz.bind(this.study);
    const stats = await Promise.all(
      enrollments.map((enrollment) =>
        this.study.book(enrollment.bookId).then(
          (book) => bookStats(book, enrollment.coverUrl, latest, isQuiz),
          // A book that does not load is left out.
          () => null,
        ),
      ),
    );
    this.bookList.set(stats.filter((book): book is BookStats => book !== null));
    this.dueCount.set(reviewCounts(retention, this.now()).due);
    this.weakList.set(weakTopics(mastery));
    this.loadingState.set(false);
  }
}
