import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { ErrorLineComponent } from '../../core/forms/error-line';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { TextareaFieldComponent } from '../../core/forms/textarea-field';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { Enrollment, Note, NoteColor } from '../shared/book';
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
  imports: [
    RouterLink,
    TranslatePipe,
    ColorDotsComponent,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
    TextFieldComponent,
    SelectFieldComponent,
    TextareaFieldComponent,
    ErrorLineComponent,
  ],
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

  private readonly labels: Labels = {
    text: (value) => this.study.text(value),
    t: (key, params) => this.i18n.t(key, params),
  };

  private readonly books = signal<BookMap>(new Map());
  protected readonly enrolled = signal<readonly Enrollment[]>([]);
  protected readonly list = pageLoad<readonly Note[]>([], () => this.load());
  protected readonly notes = this.list.value;
  protected readonly busy = signal(false);
  protected readonly actionError = signal('');
  protected readonly composing = signal(false);
  protected readonly draftBook = signal('');
  protected readonly draftPage = signal('');
  protected readonly formError = signal('');
  protected readonly editing = signal('');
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
      book: this.draftBook(),
      page: this.draftPage(),
      text: this.draftText(),
    }),
  );
  protected readonly canOpenForm = computed(
    () => this.list.status() === 'ready' && this.enrolled().length > 0 && !this.composing(),
  );
  /** The chosen book: undefined while it loads (or none is chosen), null when it failed. */
  protected readonly draftBookData = computed(() => {
    const id = this.draftBook();
    return id ? this.books().get(id) : undefined;
  });
  protected readonly draftBookLoading = computed(
    () => this.draftBook() !== '' && !this.books().has(this.draftBook()),
  );
  protected readonly bookOptions = computed<SelectOption[]>(() =>
    this.enrolled().map((entry) => ({
      value: entry.bookId,
      label: this.i18n.pick(entry.bookTitle),
    })),
  );
  protected readonly pageOptions = computed<SelectOption[]>(() =>
    (this.draftBookData()?.chapters ?? []).flatMap((chapter) =>
      chapter.pages.map((page) => ({
        value: page.id,
        label: pageTitle(page, this.labels),
        group: chapterLabel(chapter, this.labels),
      })),
    ),
  );
  protected readonly filtered = computed(() =>
    filterNotes(this.notes(), this.query(), this.colorFilter()),
  );
  protected readonly groups = computed(() =>
    groupNotes(this.filtered(), this.books(), this.labels),
  );

  protected styleOf(color: NoteColor) {
    return colorStyle(color);
  }

  protected createdAt(note: Note): string {
    return formatStamp(note.createdAt, this.i18n.lang(), true);
  }

  protected openForm(): void {
    this.showForm();
    const enrolled = this.enrolled();
    if (this.draftBook() === '' && enrolled.length === 1) {
      void this.chooseBook(enrolled[0].bookId);
    }
  }

  protected closeForm(): void {
    this.composing.set(false);
  }

  protected choosePage(pageId: string): void {
    this.draftPage.set(pageId);
  }

  /** Chooses the form's book, loads it and preselects the first page of its first chapter. */
  protected async chooseBook(bookId: string): Promise<void> {
    this.draftBook.set(bookId);
    this.draftPage.set('');
    if (!bookId) return;
    await this.loadBooks([bookId]);
    if (this.draftBook() !== bookId) return;
    const first = this.books().get(bookId)?.chapters[0]?.pages[0];
    if (first) this.draftPage.set(first.id);
  }

  protected async create(): Promise<void> {
    if (!this.canCreate() || this.busy()) return;
    this.busy.set(true);
    this.formError.set('');
    try {
      const created = await this.service.createNote({
        book_id: this.draftBook(),
        page_id: this.draftPage(),
        text: this.draftText().trim(),
        color: this.draftColor(),
      });
      this.notes.update((list) => [created, ...list]);
      this.draftText.set('');
      this.composing.set(false);
    } catch {
      this.formError.set('notes.saveFailed');
    } finally {
      this.busy.set(false);
    }
  }

  protected startEdit(note: Note): void {
    this.editing.set(note.id);
    this.editText.set(note.text);
    this.editComment.set(note.note ?? '');
  }

  protected cancelEdit(): void {
    this.editing.set('');
  }

  protected async saveEdit(): Promise<void> {
    const id = this.editing();
    const text = this.editText().trim();
    if (!id || text === '' || this.busy()) return;
    this.busy.set(true);
    this.actionError.set('');
    try {
      const updated = await this.service.updateNote(id, {
        text,
        note: this.editComment().trim(),
      });
      this.replace(id, updated);
      if (this.editing() === id) this.editing.set('');
    } catch {
      this.actionError.set('notes.saveFailed');
    } finally {
      this.busy.set(false);
    }
  }

  /** Shows the new colour at once; a failure puts the note back as it was. */
  protected async recolor(note: Note, color: NoteColor): Promise<void> {
    if (note.color === color) return;
    this.actionError.set('');
    this.replace(note.id, { ...note, color });
    try {
      this.replace(note.id, await this.service.updateNote(note.id, { color }));
    } catch {
      this.replace(note.id, note);
      this.actionError.set('notes.saveFailed');
    }
  }

  protected async remove(note: Note): Promise<void> {
    if (this.busy() || !this.win.confirm(this.i18n.t('notes.confirmDelete'))) return;
    this.busy.set(true);
    this.actionError.set('');
    try {
      await this.service.deleteNote(note.id);
      this.notes.update((list) => list.filter((entry) => entry.id !== note.id));
      if (this.editing() === note.id) this.editing.set('');
    } catch {
      this.actionError.set('notes.deleteFailed');
    } finally {
      this.busy.set(false);
    }
  }

  private replace(id: string, note: Note): void {
    this.notes.update((list) => list.map((entry) => (entry.id === id ? note : entry)));
  }

  private showForm(): void {
    this.formError.set('');
    this.composing.set(true);
  }

  /** The notes with the books they are on; then the reader's link opens the form. */
  private async load(): Promise<readonly Note[]> {
    if (!this.auth.backendBacked()) return [];
    const enrolled = this.study.enrollments().catch(() => [] as Enrollment[]);
    // The learner's books count even when the notes fail to load.
    const notes = await this.service.notes().finally(async () => this.enrolled.set(await enrolled));
    await this.loadBooks(bookIdsOf(notes));
    await this.preselect();
    return notes;
  }

  /** The reader's link: opens the form on its book (when enrolled) and page (when in it). */
  private async preselect(): Promise<void> {
    const params = this.route.snapshot.queryParamMap;
    const bookId = params.get('book');
    if (!bookId || !this.enrolled().some((entry) => entry.bookId === bookId)) return;
    this.showForm();
    await this.chooseBook(bookId);
    const pageId = params.get('page');
    if (pageId && this.draftBook() === bookId && findPage(this.books().get(bookId), pageId)) {
      this.draftPage.set(pageId);
    }
  }

  private loadBooks(ids: readonly string[]): Promise<void> {
    return loadBooksInto(this.books, ids, (id) => this.study.book(id));
  }
}
