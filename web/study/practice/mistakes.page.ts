import { ChangeDetectionStrategy, Component, DOCUMENT, computed, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ActivatedRoute, RouterLink } from '@angular/router';
import { combineLatest, map } from 'rxjs';

import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { Book, QuizItem } from '../shared/book';
import { mistakesSet } from './practice-rules';
import { QuestionRunnerComponent } from './question-runner';
import { StudyService } from '../shared/study.service';
import { TutorPanelComponent } from '../shared/tutor-panel';

type LoadState = 'loading' | 'notFound' | 'ready';

/** The book and the chapter, if any, of the address. */
interface Address {
  bookId: string;
  chapterId: string | null;
}

/** The book, the chapter asked for and the questions of the current round. */
interface Round {
  book: Book;
  chapterId: string | null;
  items: QuizItem[];
  round: number;
}

/**
 * A mixed re-test of the questions of a book, or of one chapter, last
 * answered wrong. Each round starts from fresh answers, so a question
 * answered right drops out of the next one.
 */
@Component({
  selector: 'lmt-mistakes',
  imports: [
    RouterLink,
    TranslatePipe,
    QuestionRunnerComponent,
    TutorPanelComponent,
    LoadingLineComponent,
    RetryCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './mistakes.page.css',
  templateUrl: './mistakes.page.html',
})
export default class MistakesPage {
  private readonly route = inject(ActivatedRoute);
  private readonly study = inject(StudyService);
  private readonly document = inject(DOCUMENT);

  private readonly address = toSignal(
    combineLatest([this.route.paramMap, this.route.queryParamMap]).pipe(
      map(([params, query]) => ({
        bookId: params.get('bookId') ?? '',
        chapterId: query.get('chapter'),
      })),
    ),
    { initialValue: { bookId: '', chapterId: null } as Address },
  );
  protected readonly bookId = computed(() => this.address().bookId);

  private readonly load = pageLoad<Round | null, Address>(null, {
    params: this.address,
    fetch: async ({ bookId, chapterId }) => {
      const book = await this.study.book(bookId);
      return { book, chapterId, items: await this.mistakes(book, chapterId), round: 0 };
    },
  });
  /** A book that cannot be loaded counts as not found. */
  protected readonly loadState = computed<LoadState>(() => {
    const status = this.load.status();
    return status === 'failed' ? 'notFound' : status;
  });
  protected readonly items = computed(() => this.load.value()?.items ?? []);

  /** The title of the requested chapter; empty without one or when the book has no such chapter. */
  protected readonly chapterTitle = computed(() => {
    const loaded = this.load.value();
    const chapter = loaded?.book.chapters.find((entry) => entry.id === loaded.chapterId);
    return chapter ? this.study.text(chapter.title) : '';
  });
  /** The current round alone, keyed by its number, so every round gets a new runner. */
  protected readonly rounds = computed(() => [
    { round: this.load.value()?.round ?? 0, items: this.items() },
  ]);

  protected retry(): void {
    void this.load.reload();
  }

  /** Another round with what is still wrong after the answers just given. */
  protected async again(): Promise<void> {
    const shown = this.load.value();
    if (!shown) return;
    const items = await this.mistakes(shown.book, shown.chapterId);
    // Another book or chapter opened meanwhile: its own load shows it.
    if (this.load.value() !== shown) return;
    this.load.value.set({ ...shown, items, round: shown.round + 1 });
    this.document.querySelector('main')?.scrollTo?.({ top: 0, behavior: 'smooth' });
  }

  private async mistakes(book: Book, chapterId: string | null): Promise<QuizItem[]> {
    // The round's answers count once stored; without answers there are no mistakes to show.
    await this.study.saved();
    const answers = await this.study.answers(book.id).catch(() => []);
    return mistakesSet(this.study.quizzesOf(book), answers, chapterId);
  }
}
