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
import { MultilingualText } from '../../core/languages';
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { AssignmentStore } from '../assignments/assignment-store.service';
import { GamificationService } from '../shared/gamification.service';
import {
  RING_LENGTH,
  firstName,
  goalPercent,
  reviewCounts,
  ringOffset,
  streakCells,
  studyMinutes,
  todayNote,
} from './lobby-rules';
import { PomodoroComponent } from './pomodoro';
import { SrcDirective } from '../shared/src.directive';
import { StudyService } from '../shared/study.service';
import { WeakQueueService } from '../practice/weak-queue.service';

interface ShelfBook {
  id: string;
  title: MultilingualText;
  coverUrl: string;
  chapterCount: number;
}

type ShelfStatus = 'loading' | 'loaded' | 'failed';

/** The learner's home: greeting, books, what to do next, the game state and the day. */
@Component({
  selector: 'lmt-lobby',
  imports: [RouterLink, TranslatePipe, PickPipe, SrcDirective, PomodoroComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './lobby.page.css',
  templateUrl: './lobby.page.html',
})
export default class LobbyPage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly i18n = inject(I18nService);
  private readonly now = inject(CLOCK);
  private readonly weak = inject(WeakQueueService);
  private readonly assignments = inject(AssignmentStore);
  private readonly pending = inject(PendingTasks);
  protected readonly game = inject(GamificationService);

  private readonly fromBackend = this.auth.backendBacked();
  private readonly shelf = signal<ShelfStatus>(this.fromBackend ? 'loading' : 'loaded');
  private readonly bookList = signal<ShelfBook[]>([]);
  private readonly backendReview = signal<{ due: number; open: number } | null>(null);

  protected readonly name = firstName(this.auth.user()?.displayName);
  protected readonly status = this.shelf.asReadonly();
  protected readonly books = this.bookList.asReadonly();
  protected readonly continueBook = computed(() => this.bookList()[0] ?? null);
  protected readonly reviewDue = computed(
    () => this.backendReview()?.due ?? this.weak.dueNow().length,
  );
  protected readonly reviewOpen = computed(() => this.backendReview()?.open ?? this.weak.open());
  protected readonly openAssignments = this.assignments.mine;
  protected readonly firstAssignments = computed(() => this.openAssignments().slice(0, 3));

  protected readonly ringLength = RING_LENGTH;
  protected readonly ringOffset = computed(() => ringOffset(this.game.dailyProgress().pct));
  protected readonly goalPct = computed(() => goalPercent(this.game.todayGoalPct()));
  protected readonly minutes = computed(() => studyMinutes(this.game.state().todayXP));
  protected readonly note = computed(() => {
    const { todayXP, dailyGoal } = this.game.state();
    return todayNote(todayXP, this.game.todayGoalPct(), dailyGoal);
  });
  protected readonly strip = computed(() => {
    const format = new Intl.DateTimeFormat(this.i18n.lang(), { day: 'numeric', month: 'short' });
    return streakCells(this.now(), this.game.streak()).map((cell) => ({
      ...cell,
      title: `${format.format(cell.at)} · ${this.i18n.t(
        cell.active ? 'student.lobby.active' : 'student.lobby.inactive',
      )}`,
    }));
  });

  constructor() {
    if (this.fromBackend) void this.pending.run(() => this.load());
  }

  private async load(): Promise<void> {
    void this.pending.run(() =>
      this.study.retention().then(
        (items) => this.backendReview.set(reviewCounts(items, this.now())),
        () => this.backendReview.set({ due: 0, open: 0 }),
      ),
    );
    try {
      const enrollments = await this.study.enrollments();
      this.bookList.set(
        enrollments.map((enrollment) => ({
          id: enrollment.bookId,
          title: enrollment.bookTitle,
          coverUrl: enrollment.coverUrl,
          chapterCount: enrollment.chapterCount,
        })),
      );
      this.shelf.set('loaded');
    } catch {
      // The shelf then shows the empty card, without a message.
      this.shelf.set('failed');
    }
  }
}
