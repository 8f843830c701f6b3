import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { PickPipe } from '../../core/pick.pipe';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { percent } from '../../core/numbers';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { BADGES, badgeKey } from '../shared/badges';
import { Enrollment, MasteryItem, StudyFigures } from '../shared/book';
import { GamificationService } from '../shared/gamification.service';
import { LearnerPrefsService } from '../../core/learner-prefs.service';
import { NotesService } from '../shared/notes.service';
import { answeredTiles, nextLevel, recentBadges, strongTopics } from './progress-rules';
import { SrcDirective } from '../../core/ui/src.directive';
import { StudyService } from '../shared/study.service';
import { FigureTileComponent } from '../../core/ui/figure-tile';

interface LearnerRecord {
  books: Enrollment[];
  /** Null when the figures did not load. */
  figures: StudyFigures | null;
  mastery: MasteryItem[];
  noteCount: number;
}

const EMPTY: LearnerRecord = { books: [], figures: null, mastery: [], noteCount: 0 };

/** The learner's own page: avatar, level, figures, latest badges, strongest topics and books. */
@Component({
  selector: 'lmt-student-profile',
  imports: [
    FigureTileComponent,
    RouterLink,
    RouteAvailablePipe,
    TranslatePipe,
    PercentPipe,
    PickPipe,
    SrcDirective,
    LoadingLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./progress-pages.css', './student-profile.page.css'],
  templateUrl: './student-profile.page.html',
})
export default class StudentProfilePage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly notesApi = inject(NotesService);
  protected readonly game = inject(GamificationService);
  protected readonly prefs = inject(LearnerPrefsService);

  /** Nothing here fails as a whole: a request that fails counts as empty. */
  protected readonly record = pageLoad<LearnerRecord>(EMPTY, () =>
    this.auth.backendBacked() ? this.load() : Promise.resolve(EMPTY),
  );
  protected readonly loading = this.record.loading;
  protected readonly books = computed(() => this.record.value().books);

  protected readonly user = this.auth.user;
  protected readonly role = this.auth.activeRole;
  protected readonly tiles = computed(() => answeredTiles(this.record.value().figures));
  protected readonly strong = computed(() => strongTopics(this.record.value().mastery));
  protected readonly badges = computed(() => recentBadges(this.game.state().badges));
  protected readonly earnedCount = computed(() => this.game.earnedBadges().length);
  protected readonly next = computed(() => nextLevel(this.game.xp(), this.game.level()));
  protected readonly levelPct = computed(() => {
    const { current, need } = this.game.dailyProgress();
    return percent(current, need);
  });
  protected readonly badgeTotal = BADGES.length;
  protected readonly badgeKey = badgeKey;

  private async load(): Promise<LearnerRecord> {
    const none = () => [];
    const [enrollments, figures, mastery, notes] = await Promise.all([
      this.study.enrollments().catch(none),
      this.study.figures().catch(() => null),
      this.study.mastery().catch(none),
      this.notesApi.notes().catch(none),
    ]);
    return { books: enrollments, figures, mastery, noteCount: notes.length };
  }
}
