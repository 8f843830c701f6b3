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
import { WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { PickPipe } from '../../core/pick.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { Chapter, Enrollment, Note, NoteColor, Page } from '../shared/book';
import { ColorDotsComponent } from './color-dots';
import {
  BookMap,
  Labels,
  NOTE_COMMENT_MAX,
  NOTE_TEXT_MAX,
  bookIdsOf,
  canCreate,
  chapterLabel,
  colorStyle,
  colorStyles,
  filterNotes,
  findPage,
  formatStamp,
  groupNotes,
  loadBooksInto,
  pageTitle,
} from './notes-rules';
import { NotesService } from '../shared/notes.service';
import { StudyService } from '../shared/study.service';

/**
 * The learner's notes on the pages of their books: grouped by book and page,
 * searchable and filterable by colour, written, edited, recoloured and
 * deleted here. The reader's note link opens the form on its book and page.
 */
@Component({
  selector: 'lmt-notes',
  imports: [RouterLink, TranslatePipe, PickPipe, ColorDotsComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './notes.page.css',
  templateUrl: './notes.page.html',
})
export default class NotesPage {
  private readonly auth = inject(AuthService);
  private readonly route = inject(ActivatedRoute);
  private readonly service = inject(NotesService);
  private readonly study = inject(StudyService);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly pending = inject(PendingTasks);

  private readonly labels: Labels = {
    text: (value) => this.study.text(value),
    t: (key, params) => this.i18n.t(key, params),
  };

  private readonly loadingState = signal(true);
  private readonly failedState = signal(false);
  private readonly busyState = signal(false);
  private readonly actionErrorState = signal('');
  private readonly notesState = signal<readonly Note[]>([]);
  private readonly enrolledState = signal<readonly Enrollment[]>([]);
  private readonly booksState = signal<BookMap>(new Map());
  private readonly composingState = signal(false);
  private readonly draftBookState = signal('');
  private readonly draftPageState = signal('');
  private readonly formErrorState = signal('');
  private readonly editingState = signal('');

  protected readonly loading = this.loadingState.asReadonly();
  protected readonly failed = this.failedState.asReadonly();
  protected readonly busy = this.busyState.asReadonly();
  protected readonly actionError = this.actionErrorState.asReadonly();
  protected readonly notes = this.notesState.asReadonly();
  protected readonly enrolled = this.enrolledState.asReadonly();
  protected readonly composing = this.composingState.asReadonly();
  protected readonly draftBook = this.draftBookState.asReadonly();
  protected readonly draftPage = this.draftPageState.asReadonly();
  protected readonly formError = this.formErrorState.asReadonly();
  protected readonly editing = this.editingState.asReadonly();

  /** Plain inputs: the template writes them directly. */
  protected readonly query = signal('');
  protected readonly colorFilter = signal<NoteColor | ''>('');
  protected readonly draftText = signal('');
  protected readonly draftColor = signal<NoteColor>('yellow');
  protected readonly editText = signal('');
  protected readonly editComment = signal('');

  protected readonly colors = colorStyles(this.service.colors);
  protected readonly textMax = NOTE_TEXT_MAX;
  protected readonly commentMax = NOTE_COMMENT_MAX;

  protected readonly canCreate = computed(() =>
    canCreate({
      book: this.draftBookState(),
      page: this.draftPageState(),
      text: this.draftText(),
    }),
  );
  protected readonly canOpenForm = computed(
    () =>
      !this.loadingState() &&
      !this.failedState() &&
      this.enrolledState().length > 0 &&
      !this.composingState(),
  );
  /** The chosen book: undefined while it loads (or none is chosen), null when it failed. */
  protected readonly draftBookData = computed(() => {
    const id = this.draftBookState();
    return id ? this.booksState().get(id) : undefined;
  });
  protected readonly draftBookLoading = computed(
    () => this.draftBookState() !== '' && !this.booksState().has(this.draftBookState()),
  );
  protected readonly filtered = computed(() =>
    filterNotes(this.notesState(), this.query(), this.colorFilter()),
  );
  protected readonly groups = computed(() =>
    groupNotes(this.filtered(), this.booksState(), this.labels),
  );

  constructor() {
    void this.pending.run(() => this.load());
  }

  protected valueOf(event: Event): string {
    return (event.target as HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement).value;
  }

  protected chapterLabel(chapter: Chapter): string {
    return chapterLabel(chapter, this.labels);
  }

  protected pageTitle(page: Page): string {
    return pageTitle(page, this.labels);
  }

  protected styleOf(color: NoteColor) {
    return colorStyle(color);
  }

  protected createdAt(note: Note): string {
    return formatStamp(note.createdAt, this.i18n.lang(), true);
  }

  protected openForm(): void {
    this.showForm();
    const enrolled = this.enrolledState();
    if (this.draftBookState() === '' && enrolled.length === 1) {
      void this.chooseBook(enrolled[0].bookId);
    }
  }

  protected closeForm(): void {
    this.composingState.set(false);
  }

  protected choosePage(pageId: string): void {
    this.draftPageState.set(pageId);
  }

  /** Chooses the form's book, loads it and preselects the first page of its first chapter. */
  protected async chooseBook(bookId: string): Promise<void> {
    this.draftBookState.set(bookId);
    this.draftPageState.set('');
    if (!bookId) return;
    await this.loadBooks([bookId]);
    if (this.draftBookState() !== bookId) return;
    const first = this.booksState().get(bookId)?.chapters[0]?.pages[0];
    if (first) this.draftPageState.set(first.id);
  }

  protected async create(): Promise<void> {
    if (!this.canCreate() || this.busyState()) return;
    this.busyState.set(true);
    this.formErrorState.set('');
    try {
      const created = await this.service.createNote({
        book_id: this.draftBookState(),
        page_id: this.draftPageState(),
        text: this.draftText().trim(),
        color: this.draftColor(),
      });
      this.notesState.update((list) => [created, ...list]);
      this.draftText.set('');
      this.composingState.set(false);
    } catch {
      this.formErrorState.set('notes.saveFailed');
    } finally {
      this.busyState.set(false);
    }
  }

  protected startEdit(note: Note): void {
    this.editingState.set(note.id);
    this.editText.set(note.text);
    this.editComment.set(note.note ?? '');
  }

  protected cancelEdit(): void {
    this.editingState.set('');
  }

  protected async saveEdit(): Promise<void> {
    const id = this.editingState();
    const text = this.editText().trim();
    if (!id || text === '' || this.busyState()) return;
    this.busyState.set(true);
    this.actionErrorState.set('');
    try {
      const updated = await this.service.updateNote(id, {
        text,
        note: this.editComment().trim(),
      });
      this.replace(id, updated);
      if (this.editingState() === id) this.editingState.set('');
    } catch {
      this.actionErrorState.set('notes.saveFailed');
    } finally {
      this.busyState.set(false);
    }
  }

  /** Shows the new colour at once; a failure puts the note back as it was. */
  protected async recolor(note: Note, color: NoteColor): Promise<void> {
    if (note.color === color) return;
    this.actionErrorState.set('');
    this.replace(note.id, { ...note, color });
    try {
      this.replace(note.id, await this.service.updateNote(note.id, { color }));
    } catch {
      this.replace(note.id, note);
      this.actionErrorState.set('notes.saveFailed');
    }
  }

  protected async remove(note: Note): Promise<void> {
    if (this.busyState() || !this.win.confirm(this.i18n.t('notes.confirmDelete'))) return;
    this.busyState.set(true);
    this.actionErrorState.set('');
    try {
      await this.service.deleteNote(note.id);
      this.notesState.update((list) => list.filter((entry) => entry.id !== note.id));
      if (this.editingState() === note.id) this.editingState.set('');
    } catch {
      this.actionErrorState.set('notes.deleteFailed');
    } finally {
      this.busyState.set(false);
    }
  }

  private replace(id: string, note: Note): void {
    this.notesState.update((list) => list.map((entry) => (entry.id === id ? note : entry)));
  }

  private showForm(): void {
    this.formErrorState.set('');
    this.composingState.set(true);
  }

  private async load(): Promise<void> {
    if (!this.auth.backendBacked()) {
      this.loadingState.set(false);
      return;
    }
    const [notes, enrolled] = await Promise.all([
      this.service.notes().catch(() => null),
      this.study.enrollments().catch(() => [] as Enrollment[]),
    ]);
    this.enrolledState.set(enrolled);
    if (notes) {
      this.notesState.set(notes);
      await this.loadBooks(bookIdsOf(notes));
    } else {
      this.failedState.set(true);
    }
    this.loadingState.set(false);
    await this.preselect();
  }

  /** The reader's link: opens the form on its book (when enrolled) and page (when in it). */
  private async preselect(): Promise<void> {
    const params = this.route.snapshot.queryParamMap;
    const bookId = params.get('book');
    if (!bookId || !this.enrolledState().some((entry) => entry.bookId === bookId)) return;
    this.showForm();
    await this.chooseBook(bookId);
    const pageId = params.get('page');
    if (
      pageId &&
      this.draftBookState() === bookId &&
      findPage(this.booksState().get(bookId), pageId)
    ) {
      this.draftPageState.set(pageId);
    }
  }

  private loadBooks(ids: readonly string[]): Promise<void> {
    return loadBooksInto(this.booksState, ids, (id) => this.study.book(id));
  }
}
