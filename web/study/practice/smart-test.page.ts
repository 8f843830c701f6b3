import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { Enrollment, QuizItem } from '../shared/book';
import { EMPTY_POOLS, Pools, buildPools, mixTest, poolSize, startBook } from './practice-rules';
import { QuestionRunnerComponent } from './question-runner';
import { StudyService } from '../shared/study.service';
import { TutorPanelComponent } from '../shared/tutor-panel';
import { FigureTileComponent } from '../../core/ui/figure-tile';

/** The test lengths on offer. */
const SIZES = [5, 10, 15] as const;

/**
 * A test mixed from one book's new, wrongly answered and mastered questions.
 * The pools are rebuilt from fresh answers after every test.
 */
@Component({
  selector: 'lmt-smart-test',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    QuestionRunnerComponent,
    TutorPanelComponent,
    LoadingLineComponent,
    SelectFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './smart-test.page.css',
  templateUrl: './smart-test.page.html',
})
export default class SmartTestPage {
  private readonly auth = inject(AuthService);
  private readonly route = inject(ActivatedRoute);
  protected readonly study = inject(StudyService);

  protected readonly sizes = SIZES;
  protected readonly bookId = signal('');
  protected readonly size = signal<number>(10);
  protected readonly running = signal(false);
  protected readonly questions = signal<readonly QuizItem[]>([]);
  protected readonly list = pageLoad<readonly Enrollment[]>([], () => this.load());
  protected readonly books = this.list.value;
  /** The chosen book's pools; when the book cannot be loaded the figures keep their values. */
  private readonly pools = pageLoad<Pools, string>(EMPTY_POOLS, {
    params: this.bookId,
    fetch: (bookId) => (bookId ? this.loadPools(bookId) : Promise.resolve(EMPTY_POOLS)),
  });
  protected readonly pool = this.pools.value;
  /** The page loads until the books and the first book's pools are in. */
  protected readonly loading = computed(
    () => this.list.loading() || (this.pools.loading() && this.pool() === EMPTY_POOLS),
  );
  protected readonly bookOptions = computed<SelectOption[]>(() =>
    this.books().map((book) => ({ value: book.bookId, label: this.study.text(book.bookTitle) })),
  );
  protected readonly poolSize = computed(() => poolSize(this.pool()));
  protected readonly testLength = computed(() => Math.min(this.size(), this.poolSize()));

  protected chooseBook(bookId: string): void {
    this.bookId.set(bookId);
  }

  protected chooseSize(size: number): void {
    this.size.set(size);
  }

  protected start(): void {
    if (this.poolSize() === 0) return;
    this.questions.set(mixTest(this.pool(), this.size()));
    this.running.set(true);
  }

  /** The summary stays on screen while the pools are rebuilt from the answers just given. */
  protected finished(): void {
    void this.pools.refresh();
  }

  protected backToSetup(): void {
    this.running.set(false);
  }

  /** Never fails: without enrolments the page says there is no book to test on. */
  private async load(): Promise<Enrollment[]> {
    let books: Enrollment[] = [];
    if (this.auth.backendBacked()) {
      // Without enrolments the page says there is no book to test on.
      books = await this.study.enrollments().catch(() => []);
    }
    const bookId = startBook(books, this.route.snapshot.queryParamMap.get('book'));
    this.bookId.set(bookId);
    return books;
  }

  /** The pools of a book from the learner's stored answers. */
  private async loadPools(bookId: string): Promise<Pools> {
    // The answers of a test just taken count once stored.
    await this.study.saved();
    const [book, answers] = await Promise.all([
      this.study.book(bookId),
      this.study.answers(bookId).catch(() => []),
    ]);
    return buildPools(this.study.quizzesOf(book), answers);
  }
}
