import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  ElementRef,
  computed,
  effect,
  inject,
  linkedSignal,
  signal,
  untracked,
} from '@angular/core';
import { NgTemplateOutlet } from '@angular/common';
import { toSignal } from '@angular/core/rxjs-interop';
import { ActivatedRoute, RouterLink } from '@angular/router';
import { map } from 'rxjs';

import { LOCAL_STORAGE, readStorage, writeStorage } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { Book, Bookmark, Component as BookComponent, Chapter, Page } from '../shared/book';
import { NotesService } from '../shared/notes.service';
import { QuizAnswer, QuizCardComponent } from '../shared/quiz-card';
import {
  BlockKind,
  PageRef,
  allPages,
  bookmarkOf,
  allAnswered,
  calloutBody,
  calloutTone,
  chapterEnd,
  endsChapter,
  lastPageKey,
  neighbourPage,
  pageContext,
  pageIndex,
  pageQuestionIds,
  progressPercent,
  blockKind,
  startPageId,
  storedAnswers,
  tally,
  withBookmark,
} from './reader-rules';
import { SrcDirective } from '../../core/ui/src.directive';
import { latestAnswers } from '../shared/study-rules';
import { StudyService } from '../shared/study.service';
import { TutorPanelComponent } from '../shared/tutor-panel';
import { TutorService } from '../shared/tutor.service';
import { ErrorLineComponent } from '../../core/forms/error-line';

/** One content block as the template shows it. */
interface Block {
  component: BookComponent;
  kind: BlockKind;
  /** HTML of a rich-text block or an audio transcript, sanitised by the `[innerHTML]` binding. */
  html: string;
  src: string;
  title: string;
  caption: string;
  alt: string;
  body: string;
  tone: 'tip' | 'warning' | 'neutral';
}

type LoadState = 'loading' | 'failed' | 'reading';

/** A book as opened: with the learner's stored answers and bookmarks, and the page to start on. */
interface Opened {
  book: Book;
  choices: ReadonlyMap<string, number>;
  results: ReadonlyMap<string, boolean>;
  bookmarks: readonly Bookmark[];
  startPageId: string;
}

/**
 * A book page by page: table of contents with progress, the page's
 * blocks with questions answered in place, chapter-end boxes, pager and end
 * card, bookmarks and the note link; the tutor is told which page is open.
 *
 * Opened with the route data `preview`, it is the publisher's read-only look
 * at their own book, drafts included: questions can be tried but nothing is
 * saved, no bookmarks, notes, progress or tutor, and the way back leads to the
 * book editor.
 */
@Component({
  selector: 'lmt-cloud-reader',
  imports: [
    ErrorLineComponent,
    NgTemplateOutlet,
    RouterLink,
    TranslatePipe,
    QuizCardComponent,
    TutorPanelComponent,
    SrcDirective,
    LoadingLineComponent,
    RetryCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './cloud-reader.page.css',
  templateUrl: './cloud-reader.page.html',
})
export default class CloudReaderPage {
  private readonly route = inject(ActivatedRoute);
  private readonly study = inject(StudyService);
  private readonly notes = inject(NotesService);
  private readonly tutor = inject(TutorService);
  private readonly i18n = inject(I18nService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);

  protected readonly preview = this.route.snapshot.data['preview'] === true;
  protected readonly bookId = toSignal(
    this.route.paramMap.pipe(map((params) => params.get('bookId') ?? '')),
    { initialValue: '' },
  );
  private readonly opened = pageLoad<Opened | null, string>(null, {
    params: this.bookId,
    fetch: (bookId) => this.open(bookId),
  });
  protected readonly loadState = computed<LoadState>(() => {
    const status = this.opened.status();
    return status === 'ready' ? 'reading' : status;
  });
  protected readonly book = computed(() => this.opened.value()?.book ?? null);
  // What the learner changes on the page, started afresh from every load.
  protected readonly currentPageId = linkedSignal(() => this.opened.value()?.startPageId ?? '');
  private readonly choicesState = linkedSignal<ReadonlyMap<string, number>>(
    () => this.opened.value()?.choices ?? new Map(),
  );
  private readonly resultsState = linkedSignal<ReadonlyMap<string, boolean>>(
    () => this.opened.value()?.results ?? new Map(),
  );
  private readonly bookmarksState = linkedSignal<readonly Bookmark[]>(
    () => this.opened.value()?.bookmarks ?? [],
  );
  protected readonly bookmarkBusy = signal(false);
  protected readonly bookmarkFailed = linkedSignal(() => {
    this.opened.value();
    return false;
  });

  /** The collapsed table of contents is built once opened: a long book's list costs to build. */
  protected readonly narrowTocOpen = signal(false);

  private readonly isQuiz = (component: BookComponent) => this.study.isQuiz(component);

  protected readonly pages = computed(() => allPages(this.book()));
  protected readonly index = computed(() => pageIndex(this.pages(), this.currentPageId()));
  protected readonly current = computed<PageRef | null>(() => this.pages()[this.index()] ?? null);
  protected readonly prev = computed(() => neighbourPage(this.pages(), this.currentPageId(), -1));
  protected readonly next = computed(() => neighbourPage(this.pages(), this.currentPageId(), 1));
  protected readonly isLast = computed(
    () => this.index() >= 0 && this.index() === this.pages().length - 1,
  );
  protected readonly bookTitle = computed(() => this.study.text(this.book()?.title));

  protected readonly pageBookmark = computed(() =>
    bookmarkOf(this.bookmarksState(), this.currentPageId()),
  );

  /** Question ids per page id, worked out once per book: reading a question's choices is not free. */
  private readonly pageQuestions = computed(
    () =>
      new Map(
        this.pages().map((ref) => [ref.page.id, pageQuestionIds(ref.page, this.isQuiz)] as const),
      ),
  );
  private readonly questionIds = computed(() => [...this.pageQuestions().values()].flat());
  protected readonly progress = computed(() => tally(this.questionIds(), this.resultsState()));
  protected readonly percent = computed(() => progressPercent(this.progress()));

  /** Figures per chapter id. */
  protected readonly chapterStats = computed(() => {
    const results = this.resultsState();
    const perPage = this.pageQuestions();
    return new Map(
      (this.book()?.chapters ?? []).map((chapter) => [
        chapter.id,
        tally(
          chapter.pages.flatMap((page) => perPage.get(page.id) ?? []),
          results,
        ),
      ]),
    );
  });

  /** Ids of the pages whose questions are all answered. */
  protected readonly donePages = computed(() => {
    const results = this.resultsState();
    const done = new Set<string>();
    for (const [pageId, ids] of this.pageQuestions()) {
      if (allAnswered(ids, results)) done.add(pageId);
    }
    return done;
  });

  /** The chapter-end box of the current page, or null. */
  protected readonly chapterEndBox = computed(() => {
    const ref = this.current();
    if (!ref || !endsChapter(ref)) return null;
    const stats = this.chapterStats().get(ref.chapter.id);
    const kind = stats ? chapterEnd(stats) : null;
    return kind && stats ? { kind, stats, chapter: ref.chapter } : null;
  });

  protected readonly blocks = computed<Block[]>(() => {
    const page = this.current()?.page;
    return page ? page.components.map((component) => this.block(component)) : [];
  });

  constructor() {
    // The tutor is told about the start page of every book opened.
    effect(() => {
      if (this.opened.value() && !this.preview) {
        untracked(() => this.tutor.setContext(this.context(), true));
      }
    });
    // Leaving the reader closes the tutor panel.
    inject(DestroyRef).onDestroy(() => {
      if (this.tutor.open()) this.tutor.toggle();
    });
  }

  /** The page's title, or "Page n" by its order when it has none. */
  protected pageLabel(page: Page): string {
    const title = page.title === undefined ? '' : this.study.text(page.title);
    return title || this.i18n.t('reader.page', { n: page.order });
  }

  protected chapterTitle(chapter: Chapter): string {
    return this.study.text(chapter.title);
  }

  protected topic(chapter: Chapter): string {
    return this.study.topicOf(chapter);
  }

  protected choiceOf(componentId: string): number | null {
    return this.choicesState().get(componentId) ?? null;
  }

  /**
   * Loads the book, the learner's answers and bookmarks together, then picks
   * the start page. A preview loads the book alone.
   */
  private async open(bookId: string): Promise<Opened> {
    const [book, answers, bookmarks] = await Promise.all([
      this.study.book(bookId),
      this.preview ? [] : this.study.answers(bookId).catch(() => []),
      this.preview ? [] : this.notes.bookmarks(bookId).catch(() => []),
    ]);
    const requested = this.route.snapshot.queryParamMap.get('page');
    const stored = storedAnswers(latestAnswers(answers));
    return {
      book,
      ...stored,
      bookmarks,
      startPageId: startPageId(
        allPages(book),
        requested,
        this.preview ? null : readStorage(this.storage, lastPageKey(bookId)),
      ),
    };
  }

  protected retry(): void {
    void this.opened.reload();
  }

  protected goTo(pageId: string): void {
    if (pageIndex(this.pages(), pageId) < 0) return;
    this.currentPageId.set(pageId);
    this.bookmarkFailed.set(false);
    if (!this.preview) {
      writeStorage(this.storage, lastPageKey(this.bookId()), pageId);
      this.tutor.setContext(this.context());
    }
    this.scrollToTop();
  }

  protected step(step: -1 | 1): void {
    const target = step < 0 ? this.prev() : this.next();
    if (target) this.goTo(target.page.id);
  }

  /** Keeps the choice too, so that the card shows it again when its page is revisited. */
  protected answered(answer: QuizAnswer): void {
    this.resultsState.update((results) => new Map(results).set(answer.componentId, answer.correct));
    this.choicesState.update((choices) => new Map(choices).set(answer.componentId, answer.chosen));
  }

  protected async toggleBookmark(): Promise<void> {
    const book = this.book();
    const page = this.current()?.page;
    if (!book || !page || this.bookmarkBusy()) return;
    this.bookmarkBusy.set(true);
    this.bookmarkFailed.set(false);
    const existing = this.pageBookmark();
    try {
      if (existing) {
        await this.notes.removeBookmark(existing.id);
        this.bookmarksState.update((list) => list.filter((entry) => entry.id !== existing.id));
      } else {
        const added = await this.notes.addBookmark(book.id, page.id);
        this.bookmarksState.update((list) => withBookmark(list, added));
      }
    } catch {
      this.bookmarkFailed.set(true);
    } finally {
      this.bookmarkBusy.set(false);
    }
  }

  /** The tutor's description of the current page. */
  private context(): string {
    const ref = this.current();
    if (!ref) return this.bookTitle();
    const htmls = ref.page.components
      .filter((component) => component.kind === 'rich-text')
      .map((component) => this.study.text(component.payload['html']));
    return pageContext(this.bookTitle(), this.pageLabel(ref.page), htmls);
  }

  private block(component: BookComponent): Block {
    const payload = component.payload;
    const text = (key: string) => this.study.text(payload[key]);
    const kind = blockKind(component, this.isQuiz);
    return {
      component,
      kind,
      html: kind === 'rich-text' ? text('html') : kind === 'audio' ? text('transcript') : '',
      src: typeof payload['src'] === 'string' ? payload['src'] : '',
      title: text('title'),
      caption: text('caption'),
      alt: text('alt'),
      body: kind === 'callout' ? calloutBody(payload, (value) => this.study.text(value)) : '',
      tone: calloutTone(payload['tone']),
    };
  }

  private scrollToTop(): void {
    const scroller = this.host.nativeElement.closest('main') ?? null;
    if (scroller && typeof scroller.scrollTo === 'function') {
      scroller.scrollTo({ top: 0, behavior: 'smooth' });
    }
  }
}
