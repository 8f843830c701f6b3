import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  computed,
  inject,
  signal,
} from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuditLog } from '../../core/audit-log';
import { isApiError } from '../../core/backend';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { I18nService } from '../../core/i18n.service';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { TranslatePipe } from '../../core/t.pipe';
import { pageLoad } from '../../core/ui/page-load';
import { Book } from '../../study/shared/book';
import { audioBlock, audioProblem, audioReady, base64Of, extensionBadge } from './audio-rules';
import { StudioBook } from '../shared/studio-records';
import { StudioToolsApi } from '../shared/studio-tools-api';
import { CheckFieldComponent } from '../../core/forms/check-field';
import { FileDropFieldComponent } from '../../core/forms/file-drop-field';

interface LogLine {
  key: string;
  params?: Record<string, unknown>;
}

/** The order a block gets on a page the book still holds: after the page's own blocks. */
const APPEND_ORDER = 99;

function messageOf(error: unknown): string {
  if (isApiError(error)) return error.message ?? error.code ?? `HTTP ${error.status}`;
  return error instanceof Error ? error.message : String(error);
}

function readDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result ?? ''));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

/**
 * Attaches a listening clip to any page without opening the editor: a plain
 * audio block, or a listening question when a stem is written.
 */
@Component({
  selector: 'lmt-audio-studio',
  imports: [
    FileDropFieldComponent,
    CheckFieldComponent,
    RouterLink,
    TranslatePipe,
    RouteAvailablePipe,
    SelectFieldComponent,
    TextFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: [
    '../../core/ui/dashboard-page.css',
    '../shared/studio-tools.css',
    '../wizard/wizard.page.css',
    './audio-studio.page.css',
  ],
  templateUrl: './audio-studio.page.html',
})
export default class AudioStudioPage {
  private readonly api = inject(StudioToolsApi);
  private readonly audit = inject(AuditLog);
  private readonly i18n = inject(I18nService);

  protected readonly books = pageLoad<readonly StudioBook[]>([], () =>
    this.api.books().catch((error: unknown) => {
      console.error('[audio-studio] load books failed', error);
      return [];
    }),
  ).value;
  protected readonly bookId = signal('');
  /** The chosen book with its pages; a book that cannot be loaded is written to the log. */
  private readonly fullBook = pageLoad<Book | null, string>(null, {
    params: this.bookId,
    fetch: (bookId) =>
      bookId
        ? this.api.fullBook(bookId).catch((error: unknown) => {
            if (this.bookId() === bookId) {
              this.write('audioStudio.log.pagesFailed', { message: messageOf(error) });
            }
            return null;
          })
        : Promise.resolve(null),
  });
  protected readonly loadingFull = computed(() => this.bookId() !== '' && this.fullBook.loading());
  protected readonly full = computed(() =>
    this.fullBook.loading() ? null : this.fullBook.value(),
  );
  protected readonly pageId = signal('');
  protected readonly file = signal<File | null>(null);
  protected readonly preview = signal('');
  protected readonly busy = signal(false);
  protected readonly log = signal<readonly LogLine[]>([]);

  protected readonly stem = signal('');
  protected readonly choices = [signal(''), signal(''), signal(''), signal('')];
  protected readonly correct = signal(0);
  protected readonly explanation = signal('');
  protected readonly intro = signal('');

  protected readonly bookOptions = computed<SelectOption[]>(() =>
    this.books().map((book) => ({
      value: book.id,
      label: this.i18n.t('audioStudio.bookOption', {
        title: this.i18n.pick(book.title),
        n: book.chapterCount,
        status: this.i18n.t(`status.${book.status}`),
      }),
    })),
  );
  protected readonly pageOptions = computed<SelectOption[]>(() =>
    (this.full()?.chapters ?? []).flatMap((chapter) =>
      chapter.pages.map((page) => ({
        value: page.id,
        group: `${chapter.order}. ${this.i18n.pick(chapter.title)}`,
        label: page.title
          ? `${page.order}. ${this.i18n.pick(page.title)}`
          : this.i18n.t('audioStudio.pageN', { n: page.order }),
      })),
    ),
  );
  protected readonly question = computed(() => ({
    stem: this.stem(),
    choices: this.choices.map((choice) => choice()),
    correct: this.correct(),
    explanation: this.explanation(),
    intro: this.intro(),
  }));
  protected readonly withQuestion = computed(() => this.stem().trim() !== '');
  protected readonly ready = computed(
    () => !this.busy() && audioReady(this.pageId() !== '', this.file() !== null, this.question()),
  );
  protected readonly badge = computed(() => extensionBadge(this.file()?.name ?? ''));
  protected readonly kib = computed(() => Math.round((this.file()?.size ?? 0) / 1024));

  constructor() {
    inject(DestroyRef).onDestroy(() => this.setPreview(null));
  }

  protected chooseBook(bookId: string): void {
    this.bookId.set(bookId);
    this.pageId.set('');
  }

  protected take(file: File): void {
    const problem = audioProblem(file);
    if (problem) {
      this.write(problem.key, problem.params);
      return;
    }
    this.file.set(file);
    this.setPreview(file);
    this.write('audioStudio.log.staged', { name: file.name, kib: Math.round(file.size / 1024) });
  }

  protected async add(): Promise<void> {
    const file = this.file();
    const pageId = this.pageId();
    if (!file || !this.ready()) return;
    this.busy.set(true);
    try {
      this.write('audioStudio.log.uploading');
      const data = base64Of(await readDataUrl(file));
      const stored = await this.api.upload(file.name, file.type, data);
      this.write('audioStudio.log.stored', { url: stored.url, bytes: stored.byteSize });
      const block = audioBlock(stored.url, this.question());
      const order = await this.orderFor(pageId);
      this.write('audioStudio.log.inserting', { kind: block.kind, order });
      const id = await this.api.addComponent(pageId, order, block.kind, block.payload);
      this.write('audioStudio.log.created', { id });
      this.audit.log('publisher.audio_studio.add_block', {
        targetKind: 'component',
        targetId: id,
      });
      this.clearClip();
    } catch (error) {
      this.write('audioStudio.log.failed', { message: messageOf(error) });
    } finally {
      this.busy.set(false);
    }
  }

  /** After the page's own blocks while the book still holds the page; else somewhere out of the way. */
  private async orderFor(pageId: string): Promise<number> {
    try {
      const book = await this.api.fullBook(this.bookId());
      const found = book.chapters.some((chapter) => chapter.pages.some((p) => p.id === pageId));
      if (found) return APPEND_ORDER;
    } catch {
      // A random order far behind the page's blocks does as well.
    }
    return 100 + Math.floor(Math.random() * 900);
  }

  private clearClip(): void {
    this.file.set(null);
    this.setPreview(null);
    this.stem.set('');
    for (const choice of this.choices) choice.set('');
    this.correct.set(0);
    this.explanation.set('');
    this.intro.set('');
  }

  private setPreview(file: File | null): void {
    const old = this.preview();
    if (old) URL.revokeObjectURL(old);
    this.preview.set(file ? URL.createObjectURL(file) : '');
  }

  private write(key: string, params?: Record<string, unknown>): void {
    this.log.update((log) => [...log, { key, params }]);
  }
}
