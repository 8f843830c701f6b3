import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  computed,
  inject,
  signal,
} from '@angular/core';

import { AuthService } from '../core/auth.service';
import { errorStatus } from '../core/backend';
import { dateStyle, formatDate } from '../core/dates';
import { WINDOW } from '../core/browser-globals';
import { CheckFieldComponent } from '../core/forms/check-field';
import { ErrorLineComponent } from '../core/forms/error-line';
import { SelectFieldComponent, SelectOption } from '../core/forms/select-field';
import { TextFieldComponent } from '../core/forms/text-field';
import { TextareaFieldComponent } from '../core/forms/textarea-field';
import { I18nService } from '../core/i18n.service';
import { TranslatePipe } from '../core/t.pipe';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { StudyService } from '../study/shared/study.service';
import { LiveAction, LiveBook, LiveHistoryEntry, LiveQuestionSpec } from './live-quiz';
import { LiveQuizApi } from './live-quiz-api';
import {
  DEFAULT_SECONDS,
  HOST_ROOM_KEY,
  MAX_OPTION,
  MAX_STEM,
  MAX_TITLE,
  OwnDraft,
  Picked,
  TIME_CHOICES,
  WARN_SECONDS,
  addPicked,
  answerShares,
  candidateOf,
  emptyDraft,
  optionColour,
  optionLetter,
  ownQuestion,
  ownValid,
  revealDue,
  secondsLeft,
  toSpecs,
} from './live-quiz-rules';
import { liveRoom } from './live-room';

interface ChapterGroup {
  id: string;
  title: string;
  items: Picked[];
}

const HISTORY_SHOWN = 6;

/** A teacher builds a quiz, opens a room for it and runs it in class. */
@Component({
  selector: 'lmt-live-quiz-host',
  imports: [
    TranslatePipe,
    ErrorLineComponent,
    LoadingLineComponent,
    CheckFieldComponent,
    SelectFieldComponent,
    TextFieldComponent,
    TextareaFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./live-quiz.css', './live-quiz-host.page.css'],
  templateUrl: './live-quiz-host.page.html',
})
export default class LiveQuizHostPage {
  private readonly api = inject(LiveQuizApi);
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);

  protected readonly online = this.auth.backendBacked;
  protected readonly letter = optionLetter;
  protected readonly colour = optionColour;
  protected readonly secondOptions: SelectOption[] = TIME_CHOICES.map((n) => ({
    value: String(n),
    label: 'liveQuiz.secondsN',
    params: { n },
  }));
  protected readonly warnSeconds = WARN_SECONDS;
  protected readonly limits = { title: MAX_TITLE, stem: MAX_STEM, option: MAX_OPTION };

  /** The books with chapters to pick questions from; none when they cannot be loaded. */
  private readonly bookList = pageLoad<LiveBook[]>([], async () => {
    if (!this.online()) return [];
    const books = await this.api.books().catch(() => []);
    return books.filter((b) => b.chapterCount > 0);
  });
  protected readonly booksLoading = this.bookList.loading;
  protected readonly books = this.bookList.value;
  protected readonly bookId = signal('');
  protected readonly bookOptions = computed<SelectOption[]>(() =>
    this.books().map((book) => ({ value: book.id, label: this.bookTitle(book) })),
  );
  /** The questions of the chosen book by chapter. */
  private readonly bookChapters = pageLoad<ChapterGroup[], string>([], {
    params: this.bookId,
    fetch: (id) => (id ? this.chaptersOf(id) : Promise.resolve([])),
  });
  protected readonly bookLoading = computed(
    () => this.bookId() !== '' && this.bookChapters.loading(),
  );
  protected readonly bookError = computed(() =>
    this.bookChapters.failed() ? 'liveQuiz.bookFailed' : '',
  );
  protected readonly chapters = this.bookChapters.value;
  protected readonly picked = signal<Picked[]>([]);
  protected readonly title = signal('');
  protected readonly seconds = signal(DEFAULT_SECONDS);
  protected readonly draft = signal<OwnDraft>(emptyDraft());
  private readonly historyList = pageLoad<LiveHistoryEntry[]>([], async () => {
    if (!this.online()) return [];
    const rooms = await this.api.mine().catch(() => []);
    return rooms.filter((r) => r.questions.length > 0).slice(0, HISTORY_SHOWN);
  });
  protected readonly history = this.historyList.value;
  protected readonly busy = signal(false);
  protected readonly error = signal('');
  protected readonly presenting = signal(false);
  private ownCounter = 0;
  private autoRevealed = -1;

  protected readonly room = liveRoom({
    storageKey: HOST_ROOM_KEY,
    paused: () => this.busy(),
    tick: () => this.checkAutoReveal(),
    gone: () => this.backToSetup(),
  });
  protected readonly session = this.room.session;

  protected readonly pickedKeys = computed(() => new Set(this.picked().map((p) => p.key)));
  protected readonly ownOk = computed(() => ownValid(this.draft()));
  protected readonly canOpen = computed(
    () => this.title().trim() !== '' && this.picked().length > 0 && !this.busy(),
  );
  protected readonly secondsShown = computed(() => secondsLeft(this.room.remaining()));
  protected readonly shares = computed(() => answerShares(this.session()?.question?.counts ?? []));
  protected readonly rightCount = computed(() => {
    const q = this.session()?.question;
    return q?.correct !== undefined ? (q.counts?.[q.correct] ?? 0) : 0;
  });
  protected readonly lastQuestion = computed(() => {
    const s = this.session();
    return !!s && s.currentQ + 1 >= s.questionCount;
  });

  constructor() {
    if (!this.online()) return;
    const stored = this.room.stored();
    if (stored) {
      this.api.get(stored).then(
        (s) => (s.isHost && s.state !== 'ended' ? this.enter(s) : this.room.leave()),
        () => this.room.leave(),
      );
    }
    this.win.document?.addEventListener?.('fullscreenchange', this.onFullscreen);
    inject(DestroyRef).onDestroy(() => {
      this.win.document?.removeEventListener?.('fullscreenchange', this.onFullscreen);
      this.leaveFullscreen();
    });
  }

  private readonly onFullscreen = () => {
    if (!this.win.document.fullscreenElement) this.presenting.set(false);
  };

  protected bookTitle(book: LiveBook): string {
    return this.study.text(book.title);
  }

  protected chooseBook(id: string): void {
    this.bookId.set(id);
  }

  /** The book's questions that suit a live quiz, by chapter; an empty title takes the book's. */
  private async chaptersOf(id: string): Promise<ChapterGroup[]> {
    const book = await this.study.book(id);
    const groups: ChapterGroup[] = [];
    for (const item of this.study.quizzesOf(book)) {
      const quiz = this.study.quiz(item.component);
      const candidate =
        quiz && candidateOf(item.component.id, item.component.kind, quiz.stem, quiz.choices);
      if (!candidate) continue;
      let group = groups.find((g) => g.id === item.chapter.id);
      if (!group) {
        group = {
          id: item.chapter.id,
          title: `${item.chapter.order}. ${this.study.text(item.chapter.title)}`,
          items: [],
        };
        groups.push(group);
      }
      group.items.push(candidate);
    }
    if (this.bookId() === id && this.title().trim() === '') {
      this.title.set(this.study.text(book.title));
    }
    return groups;
  }

  protected toggle(item: Picked): void {
    if (this.pickedKeys().has(item.key)) this.remove(item.key);
    else this.picked.update((list) => addPicked(list, [item]));
  }

  protected addAll(group: ChapterGroup): void {
    this.picked.update((list) => addPicked(list, group.items));
  }

  protected remove(key: string): void {
    this.picked.update((list) => list.filter((p) => p.key !== key));
  }

  protected setStem(stem: string): void {
    this.draft.update((d) => ({ ...d, stem }));
  }

  protected setOption(index: number, value: string): void {
    this.draft.update((d) => ({
      ...d,
      options: d.options.map((o, i) => (i === index ? value : o)),
    }));
  }

  protected mark(index: number): void {
    this.draft.update((d) => ({ ...d, correct: index }));
  }

  protected addOwn(): void {
    const question = ownQuestion(this.draft(), `own-${++this.ownCounter}`);
    if (!question) return;
    this.picked.update((list) => addPicked(list, [question]));
    this.draft.set(emptyDraft());
  }

  protected setSeconds(value: string): void {
    this.seconds.set(Number(value) || DEFAULT_SECONDS);
  }

  protected openRoom(): Promise<void> {
    if (!this.canOpen()) return Promise.resolve();
    return this.open(this.title().trim(), toSpecs(this.picked(), this.seconds()));
  }

  protected runAgain(entry: { title: string; questions: LiveQuestionSpec[] }): Promise<void> {
    return this.open(entry.title, entry.questions);
  }

  private async open(title: string, questions: LiveQuestionSpec[]): Promise<void> {
    this.busy.set(true);
    this.error.set('');
    try {
      this.enter(await this.api.create(title, questions));
    } catch (error) {
      this.error.set(errorStatus(error) === 403 ? 'liveQuiz.notAllowed' : 'liveQuiz.openFailed');
    } finally {
      this.busy.set(false);
    }
  }

  private enter(session: Parameters<typeof this.room.enter>[0]): void {
    this.autoRevealed = -1;
    this.error.set('');
    this.room.enter(session);
  }

  private checkAutoReveal(): void {
    const s = this.session();
    if (!s || this.busy() || !revealDue(s, this.room.remaining(), this.autoRevealed)) return;
    this.autoRevealed = s.question?.index ?? -1;
    void this.act('reveal');
  }

  protected async act(action: LiveAction): Promise<void> {
    const s = this.session();
    if (!s || this.busy()) return;
    if (action === 'end' && !this.win.confirm(this.i18n.t('liveQuiz.confirmEnd'))) return;
    this.busy.set(true);
    this.error.set('');
    try {
      this.room.show(await this.api.advance(s.id, action));
    } catch {
      this.error.set('liveQuiz.actionFailed');
    } finally {
      this.busy.set(false);
    }
  }

  protected backToSetup(): void {
    this.room.leave();
    this.error.set('');
    this.leaveFullscreen();
    void this.historyList.refresh();
  }

  protected present(): void {
    this.presenting.set(true);
    try {
      void this.win.document.documentElement.requestFullscreen?.().catch(() => undefined);
    } catch {
      // Full screen is a nicety; the presentation layout works without it.
    }
  }

  protected leaveFullscreen(): void {
    this.presenting.set(false);
    try {
      if (this.win.document?.fullscreenElement) {
        void this.win.document.exitFullscreen().catch(() => undefined);
      }
    } catch {
      // Nothing to leave.
    }
  }

  protected stamp(iso: string): string {
    const t = Date.parse(iso);
    return Number.isFinite(t) ? formatDate(t, this.i18n.lang(), dateStyle('short', true)) : '';
  }
}
