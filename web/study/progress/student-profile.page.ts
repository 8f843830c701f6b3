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
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { BADGES, badgeKey } from '../shared/badges';
import { AnswerRecord, Enrollment, MasteryItem } from '../shared/book';
import { GamificationService } from '../shared/gamification.service';
import { LearnerPrefsService } from '../shared/learner-prefs.service';
import { NotesService } from '../shared/notes.service';
import {
  masteryPercent,
  nextLevel,
  percent,
  profileCounts,
  recentBadges,
  strongTopics,
} from './progress-rules';
import { SrcDirective } from '../shared/src.directive';
import { StudyService } from '../shared/study.service';

/** The learner's own page: avatar, level, figures, latest badges, strongest topics and books. */
@Component({
  selector: 'lmt-student-profile',
  imports: [RouterLink, TranslatePipe, PickPipe, SrcDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './student-profile.page.css',
  templateUrl: './student-profile.page.html',
})
export default class StudentProfilePage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly notesApi = inject(NotesService);
  private readonly pending = inject(PendingTasks);
  protected readonly game = inject(GamificationService);
  protected readonly prefs = inject(LearnerPrefsService);

  private readonly fromBackend = this.auth.backendBacked();
  private readonly loadingState = signal(this.fromBackend);
  private readonly enrollments = signal<Enrollment[]>([]);
  private readonly answers = signal<AnswerRecord[]>([]);
  private readonly mastery = signal<MasteryItem[]>([]);
  private readonly noteCount = signal(0);

  protected readonly user = this.auth.user;
  protected readonly role = this.auth.activeRole;
  protected readonly loading = this.loadingState.asReadonly();
  protected readonly books = this.enrollments.asReadonly();
  protected readonly counts = computed(() => profileCounts(this.answers(), this.noteCount()));
  protected readonly strong = computed(() => strongTopics(this.mastery()));
  protected readonly badges = computed(() => recentBadges(this.game.state().badges));
  protected readonly earnedCount = computed(() => this.game.earnedBadges().length);
  protected readonly next = computed(() => nextLevel(this.game.xp(), this.game.level()));
  protected readonly levelPct = computed(() => {
    const { current, need } = this.game.dailyProgress();
    return percent(current, need);
  });
  protected readonly badgeTotal = BADGES.length;
  protected readonly badgeKey = badgeKey;
  protected readonly masteryPercent = masteryPercent;

  constructor() {
    if (this.fromBackend) void this.pending.run(() => this.load());
  }

  private async load(): Promise<void> {
    const none = () => [];
    const [enrollments, answers, mastery, notes] = await Promise.all([
      this.study.enrollments().catch(none),
      this.study.answers().catch(none),
      this.study.mastery().catch(none),
      this.notesApi.notes().catch(none),
    ]);
    this.enrollments.set(enrollments);
    this.answers.set(answers);
    this.mastery.set(mastery);
    this.noteCount.set(notes.length);
    this.loadingState.set(false);
  }
}
