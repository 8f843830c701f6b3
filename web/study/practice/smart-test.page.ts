import {
  ChangeDetectionStrategy,
  Component,
  PendingTasks,
  computed,
  inject,
  signal,
} from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { TranslatePipe } from '../../core/t.pipe';
import { Enrollment, QuizItem } from '../shared/book';
import { EMPTY_POOLS, Pools, buildPools, mixTest, poolSize, startBook } from './practice-rules';
import { QuestionRunnerComponent } from './question-runner';
import { StudyService } from '../shared/study.service';
import { TutorPanelComponent } from '../shared/tutor-panel';

/** The test lengths on offer. */
const SIZES = [5, 10, 15] as const;

/**
 * A test mixed from one book's new, wrongly answered and mastered questions.
 * The pools are rebuilt from fresh answers after every test.
 */
@Component({
  selector: 'lmt-smart-test',
  imports: [RouterLink, TranslatePipe, QuestionRunnerComponent, TutorPanelComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './smart-test.page.css',
  templateUrl: './smart-test.page.html',
})
export default class SmartTestPage {
  private readonly auth = inject(AuthService);
  private readonly route = inject(ActivatedRoute);
  protected readonly study = inject(StudyService);
  private readonly pending = inject(PendingTasks);

  private readonly loadingState = signal(true);
  private readonly booksState = signal<readonly Enrollment[]>([]);
  private readonly bookIdState = signal('');
  private readonly sizeState = signal<number>(10);
  private readonly runningState = signal(false);
  private readonly questionsState = signal<readonly QuizItem[]>([]);
  private readonly poolState = signal<Pools>(EMPTY_POOLS);
  /** Counts the pool loads, so that a slower earlier one never replaces a newer one. */
  private poolLoads = 0;

  protected readonly sizes = SIZES;
  protected readonly loading = this.loadingState.asReadonly();
  protected readonly books = this.booksState.asReadonly();
  protected readonly bookId = this.bookIdState.asReadonly();
  protected readonly size = this.sizeState.asReadonly();
  protected readonly running = this.runningState.asReadonly();
  protected readonly questions = this.questionsState.asReadonly();
  protected readonly pool = this.poolState.asReadonly();
  protected readonly poolSize = computed(() => poolSize(this.poolState()));
  protected readonly testLength = computed(() => Math.min(this.sizeState(), this.poolSize()));

  constructor() {
    void this.pending.run(() => this.load());
  }

  protected chooseBook(event: Event): void {
    const bookId = (event.target as HTMLSelectElement).value;
    this.bookIdState.set(bookId);
    void this.pending.run(() => this.loadPools(bookId));
  }

  protected chooseSize(size: number): void {
    this.sizeState.set(size);
  }

  protected start(): void {
    if (this.poolSize() === 0) return;
    this.questionsState.set(mixTest(this.poolState(), this.sizeState()));
    this.runningState.set(true);
  }

  /** The summary stays on screen while the pools are rebuilt from the answers just given. */
  protected finished(): void {
    void this.pending.run(() => this.loadPools(this.bookIdState()));
  }

  protected backToSetup(): void {
    this.runningState.set(false);
  }

  private async load(): Promise<void> {
    let books: Enrollment[] = [];
    if (this.auth.backendBacked()) {
      // Without enrolments the page says there is no book to test on.
      books = await this.study.enrollments().catch(() => []);
    }
    this.booksState.set(books);
    const bookId = startBook(books, this.route.snapshot.queryParamMap.get('book'));
    this.bookIdState.set(bookId);
    if (bookId) await this.loadPools(bookId);
    this.loadingState.set(false);
  }

  /** The pools of a book; when the book cannot be loaded the figures keep their values. */
  private async loadPools(bookId: string): Promise<void> {
    const load = ++this.poolLoads;
    try {
      // The answers of a test just taken count once stored.
      await this.study.saved();
      const [book, answers] = await Promise.all([
        this.study.book(bookId),
        this.study.answers(bookId).catch(() => []),
      ]);
      if (load === this.poolLoads) {
        this.poolState.set(buildPools(this.study.quizzesOf(book), answers));
      }
    } catch {
      // The previous figures stay.
    }
  }
}
