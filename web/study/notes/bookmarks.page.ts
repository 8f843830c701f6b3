import {
  ChangeDetectionStrategy,
  Component,
  PendingTasks,
  computed,
  inject,
  signal,
} from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { Bookmark } from '../shared/book';
import {
  BookMap,
  Labels,
  bookIdsOf,
  formatStamp,
  groupBookmarks,
  loadBooksInto,
} from './notes-rules';
import { NotesService } from '../shared/notes.service';
import { StudyService } from '../shared/study.service';

/** The pages the learner bookmarked in the reader, grouped by book. */
@Component({
  selector: 'lmt-bookmarks',
  imports: [RouterLink, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './bookmarks.page.css',
  templateUrl: './bookmarks.page.html',
})
export default class BookmarksPage {
  private readonly auth = inject(AuthService);
  private readonly service = inject(NotesService);
  private readonly study = inject(StudyService);
  private readonly i18n = inject(I18nService);
  private readonly pending = inject(PendingTasks);

  private readonly labels: Labels = {
    text: (value) => this.study.text(value),
    t: (key, params) => this.i18n.t(key, params),
  };

  private readonly loadingState = signal(true);
  private readonly failedState = signal(false);
  private readonly errorState = signal('');
  private readonly rowsState = signal<readonly Bookmark[]>([]);
  private readonly booksState = signal<BookMap>(new Map());

  protected readonly loading = this.loadingState.asReadonly();
  protected readonly failed = this.failedState.asReadonly();
  protected readonly error = this.errorState.asReadonly();
  protected readonly rows = this.rowsState.asReadonly();
  protected readonly groups = computed(() =>
    groupBookmarks(this.rowsState(), this.booksState(), this.labels),
  );

  constructor() {
    void this.pending.run(() => this.load());
  }

  protected savedOn(bookmark: Bookmark): string {
    return formatStamp(bookmark.createdAt, this.i18n.lang(), false);
  }

  /** Removes at once, without asking: a bookmark is set again with one click in the reader. */
  protected async remove(bookmark: Bookmark): Promise<void> {
    this.errorState.set('');
    try {
      await this.service.removeBookmark(bookmark.id);
      this.rowsState.update((rows) => rows.filter((row) => row.id !== bookmark.id));
    } catch {
      this.errorState.set('bookmarks.removeFailed');
    }
  }

  private async load(): Promise<void> {
    if (this.auth.backendBacked()) {
      try {
        const rows = await this.service.bookmarks();
        this.rowsState.set(rows);
        await loadBooksInto(this.booksState, bookIdsOf(rows), (id) => this.study.book(id));
      } catch {
        this.failedState.set(true);
      }
    }
    this.loadingState.set(false);
  }
}
