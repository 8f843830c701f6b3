import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK } from '../../core/browser-globals';
import { PickPipe } from '../../core/pick.pipe';
import { percent } from '../../core/numbers';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { MasteryItem, StudyFigures } from '../shared/book';
import { reviewCounts } from '../lobby/lobby-rules';
import { BookStats, answeredTiles, bookStats, totals, weakTopics } from './progress-rules';
import { GamificationService } from '../shared/gamification.service';
import { SrcDirective } from '../../core/ui/src.directive';
import { lastAnswers } from '../shared/study-rules';
import { StudyService } from '../shared/study.service';
import { FigureTileComponent } from '../../core/ui/figure-tile';

interface Overview {
  books: BookStats[];
  /** The backend's count of answered questions; null when it did not load. */
  figures: StudyFigures | null;
  due: number;
  weak: MasteryItem[];
  /** Chapters finished without a mistake, as the backend recorded them. */
  flawless: number;
}

const EMPTY: Overview = { books: [], figures: null, due: 0, weak: [], flawless: 0 };

/** What the learner has done: answered, accuracy and completion per book and chapter. */
@Component({
  selector: 'lmt-progress',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    PercentPipe,
    PickPipe,
    SrcDirective,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./progress-pages.css', './progress.page.css'],
  templateUrl: './progress.page.html',
})
export default class ProgressPage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly now = inject(CLOCK);
  private readonly game = inject(GamificationService);

  /** Nothing here fails as a whole: a request that fails counts as empty. */
  protected readonly overview = pageLoad<Overview>(EMPTY, () =>
    this.auth.backendBacked() ? this.load() : Promise.resolve(EMPTY),
  );
  protected readonly books = computed(() => this.overview.value().books);
  protected readonly due = computed(() => this.overview.value().due);
  protected readonly weak = computed(() => this.overview.value().weak);
  protected readonly flawless = computed(() => this.overview.value().flawless);
  protected readonly totals = computed(() => totals(this.books()));
  protected readonly tiles = computed(() => answeredTiles(this.overview.value().figures));
  protected readonly percent = percent;

  private async load(): Promise<Overview> {
    const none = () => [];
    const [enrollments, answers, figures, retention, mastery, perfectUnits] = await Promise.all([
      this.study.enrollments().catch(none),
      this.study.answers().catch(none),
      this.study.figures().catch(() => null),
      this.study.retention().catch(none),
      this.study.mastery().catch(none),
      this.study.perfectUnits().catch(none),
      // XP, streak and flawless chapters earned on another device show here too.
      this.game.refresh(),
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
    return {
      books: stats.filter((book): book is BookStats => book !== null),
      figures,
      due: reviewCounts(retention, this.now()).due,
      weak: weakTopics(mastery),
      flawless: perfectUnits.length,
    };
  }
}
