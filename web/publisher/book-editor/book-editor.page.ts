import {
  ChangeDetectionStrategy,
  Component,
  PendingTasks,
  computed,
  effect,
  inject,
  untracked,
  input,
  signal,
} from '@angular/core';
import { RouterLink } from '@angular/router';

import { JsonRecord } from '../../core/backend';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { I18nService } from '../../core/i18n.service';
import { MultilingualText } from '../../core/languages';
import { HoldsUnsavedEdits } from '../../core/routing/guards';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { BlockFieldsComponent } from './block-fields';
import {
  CONTENT_LANGS,
  CREATABLE_KINDS,
  ContentLang,
  contentLangFor,
  kindLabel,
  moveSteps,
  newPayload,
  nextOrder,
  normalisePayload,
  readText,
  writeText,
} from './editor-rules';
import { PublisherApi } from '../shared/publisher-api';
import { readBase64 } from '../shared/publisher-helpers';
import {
  BOOK_STATUSES,
  BookStatus,
  ContentBlock,
  ContentBook,
  ContentChapter,
  ContentPage,
  bookStatus,
} from '../shared/publisher-records';
import { ErrorLineComponent } from '../../core/forms/error-line';

/** A block's content being edited; it goes to the backend only when its Save is pressed. */
export interface BlockDraft {
  payload: JsonRecord;
  dirty: boolean;
  saving: boolean;
  error: boolean;
}

/**
 * One book's title, status, chapters, pages and blocks, in one content
 * language at a time. Structure changes are sent at once and the book is
 * reloaded after each; a block's content waits in a draft for its own Save,
 * and a draft with unsaved changes outlives those reloads.
 */
@Component({
  selector: 'lmt-book-editor',
  imports: [
    ErrorLineComponent,
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    TextFieldComponent,
    SelectFieldComponent,
    BlockFieldsComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './book-editor.page.css',
  templateUrl: './book-editor.page.html',
  // Closing or reloading the window with unsaved block edits asks first too.
  host: { '(window:beforeunload)': 'keepUnsavedEdits($event)' },
})
export default class BookEditorPage implements HoldsUnsavedEdits {
  private readonly api = inject(PublisherApi);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly now = inject(CLOCK);
  private readonly pending = inject(PendingTasks);

  /** From the route. */
  readonly bookId = input('');
  /** The `?page=` query parameter: the page to open with. */
  readonly page = input('');

  /** The book of the address; null when it cannot be loaded. Reloads run behind the page. */
  private readonly loaded = pageLoad<ContentBook | null, string>(null, {
    params: this.bookId,
    fetch: (id) => this.api.fullBook(id).catch(() => null),
  });
  protected readonly loading = this.loaded.loading;
  protected readonly busy = signal(false);
  protected readonly book = this.loaded.value;
  protected readonly selectedPageId = signal('');
  protected readonly lang = signal<ContentLang>(contentLangFor(this.i18n.lang()));
  protected readonly metaTitle = signal<MultilingualText | null>(null);
  protected readonly metaStatus = signal<BookStatus>('draft');
  protected readonly metaDirty = signal(false);
  protected readonly drafts = signal<ReadonlyMap<string, BlockDraft>>(new Map());

  /** A block edited and not saved yet (the route asks before leaving). */
  hasUnsavedEdits(): boolean {
    return [...this.drafts().values()].some((draft) => draft.dirty);
  }

  protected keepUnsavedEdits(event: BeforeUnloadEvent): void {
    if (this.hasUnsavedEdits()) event.preventDefault();
  }

  protected readonly langs = CONTENT_LANGS;
  protected readonly kinds = CREATABLE_KINDS;
  protected readonly kindLabel = kindLabel;
  protected readonly statusOptions = computed<SelectOption[]>(() => {
    this.i18n.lang();
    return BOOK_STATUSES.map((status) => ({
      value: status,
      label: this.i18n.t(`status.${status}`),
    }));
  });

  protected readonly selectedPage = computed<ContentPage | null>(() => {
    const id = this.selectedPageId();
    if (!id) return null;
    for (const chapter of this.book()?.chapters ?? []) {
      const page = chapter.pages.find((candidate) => candidate.id === id);
      if (page) return page;
    }
    return null;
  });

  /** The selected page's blocks, each with its draft or a fresh one made from the block. */
  protected readonly blocks = computed(() =>
    (this.selectedPage()?.components ?? []).map((block) => ({
      block,
      draft: this.drafts().get(block.id) ?? this.freshDraft(block),
    })),
  );

  constructor() {
    effect(() => {
      const book = this.book();
      if (book) untracked(() => this.adopt(book));
    });
  }

  protected read(value: unknown): string {
    return readText(value, this.lang());
  }

  protected pageTitle(page: ContentPage): string {
    return this.read(page.title) || this.i18n.t('reader.page', { n: page.order });
  }

  protected setTitle(text: string): void {
    this.metaTitle.set(writeText(this.metaTitle(), this.lang(), text));
    this.metaDirty.set(true);
  }

  protected setStatus(status: string): void {
    this.metaStatus.set(bookStatus(status));
    this.metaDirty.set(true);
  }

  protected async saveMeta(): Promise<void> {
    const book = this.book();
    if (!book) return;
    await this.run(() => this.api.saveBookMeta(book.id, this.metaTitle() ?? '', this.metaStatus()));
    // Cleared even after a failure; the next load shows what is stored.
    this.metaDirty.set(false);
  }

  protected async addChapter(): Promise<void> {
    const book = this.book();
    if (!book) return;
    const order = nextOrder(book.chapters);
    const id = await this.run(
      () =>
        this.api.create('chapters', {
          book_id: book.id,
          order,
          title: { [this.lang()]: this.i18n.t('editor.newChapter', { n: order }) },
        }),
      false,
    );
    if (!id) return;
    // The new chapter is shown even when its first page could not be added.
    if (!(await this.addPage({ id, order, title: {}, pages: [] }))) await this.load();
  }

  protected async addPage(chapter: ContentChapter): Promise<string | undefined> {
    const order = nextOrder(chapter.pages);
    const id = await this.run(() =>
      this.api.create('pages', {
        chapter_id: chapter.id,
        order,
        title: { [this.lang()]: this.i18n.t('editor.newPage', { n: order }) },
      }),
    );
    if (id) this.selectedPageId.set(id);
    return id;
  }

  protected async renameChapter(chapter: ContentChapter, text: string): Promise<void> {
    const title = writeText(chapter.title, this.lang(), text);
    await this.run(() => this.api.update('chapters', chapter.id, { title }));
  }

  protected async renamePage(page: ContentPage, text: string): Promise<void> {
    const title = writeText(page.title, this.lang(), text);
    await this.run(() => this.api.update('pages', page.id, { title }));
  }

  protected async deleteChapter(chapter: ContentChapter): Promise<void> {
    const name = this.read(chapter.title);
    if (!this.win.confirm(this.i18n.t('editor.confirmDeleteChapter', { name }))) return;
    await this.run(() => this.api.remove('chapters', chapter.id));
  }

  protected async deletePage(page: ContentPage): Promise<void> {
    const name = this.read(page.title);
    if (!this.win.confirm(this.i18n.t('editor.confirmDeletePage', { name }))) return;
    if (this.selectedPageId() === page.id) this.selectedPageId.set('');
    await this.run(() => this.api.remove('pages', page.id));
  }

  protected async addBlock(kind: string): Promise<void> {
    const page = this.selectedPage();
    if (!page) return;
    await this.run(() =>
      this.api.create('components', {
        page_id: page.id,
        order: nextOrder(page.components),
        kind,
        payload: newPayload(kind, this.lang(), this.now()),
      }),
    );
  }

  protected async moveBlock(index: number, direction: -1 | 1): Promise<void> {
    const steps = moveSteps(this.selectedPage()?.components ?? [], index, direction);
    if (steps.length === 0) return;
    await this.run(async () => {
      for (const step of steps) {
        await this.api.update('components', step.id, { order: step.order });
      }
    });
  }

  protected async deleteBlock(block: ContentBlock): Promise<void> {
    if (!this.win.confirm(this.i18n.t('editor.confirmDeleteBlock'))) return;
    await this.run(() => this.api.remove('components', block.id));
  }

  protected edit(block: ContentBlock, payload: JsonRecord): void {
    this.putDraft(block.id, { payload, dirty: true, saving: false, error: false });
  }

  protected async saveBlock(block: ContentBlock, draft: BlockDraft): Promise<void> {
    this.putDraft(block.id, { ...draft, saving: true });
    const done = this.pending.add();
    try {
      await this.api.update('components', block.id, { payload: draft.payload });
      this.updateDraft(block.id, (current) => ({
        ...current,
        saving: false,
        // Edits made while the save ran stay unsaved.
        dirty: current.payload !== draft.payload,
        error: false,
      }));
    } catch {
      this.updateDraft(block.id, (current) => ({ ...current, saving: false, error: true }));
    } finally {
      done();
    }
  }

  /** Uploads the chosen file; the block then holds its address and needs saving. */
  protected async upload(block: ContentBlock, draft: BlockDraft, file: File): Promise<void> {
    const url = await this.run(
      async () =>
        this.api.upload({
          filename: file.name,
          contentType: file.type,
          base64: await readBase64(file),
        }),
      false,
    );
    if (!url) return;
    const current = this.drafts().get(block.id) ?? draft;
    this.edit(block, { ...current.payload, src: url });
  }

  /** The book whose first page (or `?page=`) was opened. */
  private openedBookId = '';

  /** Every book loaded: its title and status unless edited, the page to open with once per book. */
  private adopt(book: ContentBook): void {
    if (!this.metaDirty()) {
      this.metaTitle.set(book.title);
      this.metaStatus.set(book.status);
    }
    this.drafts.update(
      (drafts) => new Map([...drafts].filter(([, draft]) => draft.dirty || draft.saving)),
    );
    if (this.openedBookId === book.id) return;
    this.openedBookId = book.id;
    const wanted = this.page();
    const pages = book.chapters.flatMap((chapter) => chapter.pages);
    const first = pages.find((page) => page.id === wanted) ?? pages[0];
    this.selectedPageId.set(first?.id ?? '');
  }

  private load(): Promise<void> {
    return this.loaded.refresh();
  }

  /**
   * Runs a backend action with the page busy, reloads the book after it
   * (unless told not to) and gives its result; a failure is announced and
   * gives undefined, with nothing reloaded.
   */
  private async run<T>(action: () => Promise<T>, reload = true): Promise<T | undefined> {
    this.busy.set(true);
    const done = this.pending.add();
    try {
      const result = await action();
      if (reload) await this.load();
      return result;
    } catch {
      this.win.alert(this.i18n.t('editor.actionFailed'));
      return undefined;
    } finally {
      this.busy.set(false);
      done();
    }
  }

  private freshDraft(block: ContentBlock): BlockDraft {
    return {
      payload: normalisePayload(block.kind, block.payload, this.now()),
      dirty: false,
      saving: false,
      error: false,
    };
  }

  private putDraft(id: string, draft: BlockDraft): void {
    this.drafts.update((drafts) => new Map(drafts).set(id, draft));
  }

  private updateDraft(id: string, change: (draft: BlockDraft) => BlockDraft): void {
    const current = this.drafts().get(id);
    if (current) this.putDraft(id, change(current));
  }
}
