import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  PendingTasks,
  computed,
  inject,
  signal,
} from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { ActivatedRoute, RouterLink } from '@angular/router';
import { combineLatest } from 'rxjs';

import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { Book, QuizItem } from '../shared/book';
import { mistakesSet } from './practice-rules';
import { QuestionRunnerComponent } from './question-runner';
import { StudyService } from '../shared/study.service';
import { TutorPanelComponent } from '../shared/tutor-panel';

type LoadState = 'loading' | 'notFound' | 'ready';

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
  private readonly pending = inject(PendingTasks);
  private readonly document = inject(DOCUMENT);

  protected readonly loadState = signal<LoadState>('loading');
  protected readonly bookId = signal('');
  private readonly chapterIdState = signal<string | null>(null);
  private readonly bookState = signal<Book | null>(null);
  protected readonly items = signal<readonly QuizItem[]>([]);
  private readonly roundState = signal(0);
  /** Counts the loads, so that a slower earlier load never replaces a newer one. */
  private loadCount = 0;

  /** The title of the requested chapter; empty without one or when the book has no such chapter. */
  protected readonly chapterTitle = computed(() => {
    const chapterId = this.chapterIdState();
    const chapter = this.bookState()?.chapters.find((entry) => entry.id === chapterId);
    return chapter ? this.study.text(chapter.title) : '';
  });
  /** The current round alone, keyed by its number, so every round gets a new runner. */
  protected readonly rounds = computed(() => [{ round: this.roundState(), items: this.items() }]);

  constructor() {
    combineLatest([this.route.paramMap, this.route.queryParamMap])
      .pipe(takeUntilDestroyed())
      .subscribe(([params, query]) => {
        void this.pending.run(() => this.open(params.get('bookId') ?? '', query.get('chapter')));
      });
  }

  protected retry(): void {
    void this.pending.run(() => this.open(this.bookId(), this.chapterIdState()));
  }

  /** Another round with what is still wrong after the answers just given. */
  protected async again(): Promise<void> {
    const load = ++this.loadCount;
    const book = this.bookState();
    if (!book) return;
    const items = await this.mistakes(book);
    if (load !== this.loadCount) return;
    this.items.set(items);
    this.roundState.update((round) => round + 1);
    this.document.querySelector('main')?.scrollTo?.({ top: 0, behavior: 'smooth' });
  }

  private async open(bookId: string, chapterId: string | null): Promise<void> {
    const load = ++this.loadCount;
    this.bookId.set(bookId);
    this.chapterIdState.set(chapterId);
    this.loadState.set('loading');
    let book: Book;
    try {
      book = await this.study.book(bookId);
    } catch {
      if (load === this.loadCount) this.loadState.set('notFound');
      return;
    }
    const items = await this.mistakes(book);
    if (load !== this.loadCount) return;
    this.bookState.set(book);
    this.items.set(items);
    this.loadState.set('ready');
  }

  private async mistakes(book: Book): Promise<QuizItem[]> {
    // The round's answers count once stored; without answers there are no mistakes to show.
    await this.study.saved();
    const answers = await this.study.answers(book.id).catch(() => []);
    return mistakesSet(this.study.quizzesOf(book), answers, this.chapterIdState());
  }
}
