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
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { ReviewEntry, reviewEntries, splitReview, whenText } from './practice-rules';
import { QuestionRunnerComponent } from './question-runner';
import { StudyService } from '../shared/study.service';
import { TutorPanelComponent } from '../shared/tutor-panel';
import { FigureTileComponent } from '../../core/ui/figure-tile';

interface ReviewList {
  entries: readonly ReviewEntry[];
  builtAt: number;
}

/**
 * The questions the backend brings back for review: those due now run in the
 * question runner, those scheduled later are listed with when they return.
 * After a run the list is loaded again, so the new review times decide what
 * remains due.
 */
@Component({
  selector: 'lmt-review',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    QuestionRunnerComponent,
    TutorPanelComponent,
    LoadingLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './review.page.css',
  templateUrl: './review.page.html',
})
export default class ReviewPage {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly now = inject(CLOCK);
  private readonly pending = inject(PendingTasks);

  /** The list with the moment it was built, which splits it into due and later. */
  protected readonly list = pageLoad<ReviewList>({ entries: [], builtAt: 0 }, () => this.load());
  protected readonly running = signal(false);
  private readonly builtAt = computed(() => this.list.value().builtAt);
  private readonly split = computed(() => splitReview(this.list.value().entries, this.builtAt()));
  protected readonly due = computed(() => this.split().due);
  protected readonly later = computed(() =>
    this.split().later.map((entry) => ({
      id: entry.item.component.id,
      stem: this.study.quiz(entry.item.component)?.stem ?? '',
      when: whenText(entry.at, this.builtAt()),
    })),
  );

  protected start(): void {
    if (this.due().length > 0) this.running.set(true);
  }

  /** Back to the overview at once; the old list stays until the new one arrives. */
  protected finished(): void {
    this.running.set(false);
    // The review times come from the backend: wait until the run's answers are stored.
    void this.pending.run(async () => {
      await this.study.saved();
      await this.list.refresh();
    });
  }

  /** Never fails: a request that fails leaves its questions out. */
  private async load(): Promise<ReviewList> {
    let entries: ReviewEntry[] = [];
    if (this.auth.backendBacked()) {
      const retention = await this.study.retention().catch(() => []);
      const bookIds = [...new Set(retention.map((item) => item.bookId))];
      // A book that cannot be loaded drops its questions.
      const books = await Promise.all(bookIds.map((id) => this.study.book(id).catch(() => null)));
      const items = books.flatMap((book) => (book ? this.study.quizzesOf(book) : []));
      entries = reviewEntries(retention, items);
    }
    return { entries, builtAt: this.now() };
  }
}
