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
import { DAY_MONTH, formatDate } from '../../core/dates';
import { I18nService } from '../../core/i18n.service';
import { MultilingualText } from '../../core/languages';
import { PickPipe } from '../../core/pick.pipe';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { InvitationsComponent } from '../../account/people/invitations';
import { LinkRequestsComponent } from '../../family/link-requests';
import { percent } from '../../core/numbers';
import { pageLoad } from '../../core/ui/page-load';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { AssignmentStore } from '../assignments/assignment-store.service';
import { badgeKey } from '../shared/badges';
import { GamificationService } from '../shared/gamification.service';
import {
  RING_LENGTH,
  firstName,
  reviewCounts,
  ringOffset,
  streakCells,
  studyMinutes,
  todayNote,
  waitingAssignments,
} from './lobby-rules';
import { PomodoroComponent } from './pomodoro';
import { SrcDirective } from '../../core/ui/src.directive';
import { StudyService } from '../shared/study.service';
import { WeakQueueService } from '../practice/weak-queue.service';
import { FigureTileComponent } from '../../core/ui/figure-tile';

interface ShelfBook {
  id: string;
  title: MultilingualText;
  coverUrl: string;
  chapterCount: number;
}

/** The learner's home: greeting, books, what to do next, the game state and the day. */
@Component({
  selector: 'lmt-lobby',
  imports: [
    FigureTileComponent,
    RouterLink,
    RouteAvailablePipe,
    TranslatePipe,
    PercentPipe,
    PickPipe,
    SrcDirective,
    PomodoroComponent,
    LoadingLineComponent,
    InvitationsComponent,
    LinkRequestsComponent,
  ],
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
  protected readonly badgeKey = badgeKey;

  /** A shelf that fails to load shows the empty card, without a message. */
  protected readonly shelf = pageLoad<ShelfBook[]>([], () =>
    this.auth.backendBacked() ? this.load() : Promise.resolve([]),
  );
  protected readonly books = this.shelf.value;
  private readonly backendReview = signal<{ due: number; open: number } | null>(null);
  /** Whether the learner has answered anything yet; null until known (greeted neutrally). */
  private readonly started = signal<boolean | null>(null);
  protected readonly returning = computed(() => this.started() === true);

  protected readonly name = firstName(this.auth.user()?.displayName);
  protected readonly continueBook = computed(() => this.books()[0] ?? null);
  protected readonly reviewDue = computed(
    () => this.backendReview()?.due ?? this.weak.dueNow().length,
  );
  protected readonly reviewOpen = computed(() => this.backendReview()?.open ?? this.weak.open());
  protected readonly openAssignments = computed(() =>
    waitingAssignments(this.assignments.mine(), this.assignments.submissions()),
  );
  protected readonly firstAssignments = computed(() => this.openAssignments().slice(0, 3));

  protected readonly ringLength = RING_LENGTH;
  protected readonly ringOffset = computed(() => ringOffset(this.game.dailyProgress().pct));
  protected readonly goalPct = computed(() => percent(this.game.todayGoalPct(), 1));
  protected readonly minutes = computed(() => studyMinutes(this.game.state().todayXP));
  protected readonly note = computed(() => {
    const { todayXP, dailyGoal } = this.game.state();
    return todayNote(todayXP, this.game.todayGoalPct(), dailyGoal);
  });
  protected readonly strip = computed(() => {
    const lang = this.i18n.lang();
    return streakCells(this.now(), this.game.streak()).map((cell) => ({
      ...cell,
      title: `${formatDate(cell.at, lang, DAY_MONTH)} · ${this.i18n.t(
        cell.active ? 'student.lobby.active' : 'student.lobby.inactive',
      )}`,
    }));
  });

  private async load(): Promise<ShelfBook[]> {
    // What was handed in since the last visit stops waiting.
    void this.pending.run(() => this.assignments.sync());
    void this.pending.run(() =>
      this.study.retention().then(
        (items) => this.backendReview.set(reviewCounts(items, this.now())),
        () => this.backendReview.set({ due: 0, open: 0 }),
      ),
    );
    void this.pending.run(() =>
      this.study.mastery().then(
        (items) => this.started.set(items.length > 0),
        () => this.started.set(null),
      ),
    );
    const enrollments = await this.study.enrollments();
    return enrollments.map((enrollment) => ({
      id: enrollment.bookId,
      title: enrollment.bookTitle,
      coverUrl: enrollment.coverUrl,
      chapterCount: enrollment.chapterCount,
    }));
  }
}
