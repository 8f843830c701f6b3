import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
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
import { ErrorLineComponent } from '../../core/forms/error-line';

/** The pages the learner bookmarked in the reader, grouped by book. */
@Component({
  selector: 'lmt-bookmarks',
  imports: [
    ErrorLineComponent,
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './bookmarks.page.css',
  templateUrl: './bookmarks.page.html',
})
export default class BookmarksPage {
  private readonly auth = inject(AuthService);
  private readonly service = inject(NotesService);
  private readonly study = inject(StudyService);
  private readonly i18n = inject(I18nService);

  private readonly labels: Labels = {
    text: (value) => this.study.text(value),
    t: (key, params) => this.i18n.t(key, params),
  };

  private readonly books = signal<BookMap>(new Map());
  protected readonly list = pageLoad<readonly Bookmark[]>([], async () => {
    if (!this.auth.backendBacked()) return [];
    const rows = await this.service.bookmarks();
    await loadBooksInto(this.books, bookIdsOf(rows), (id) => this.study.book(id));
    return rows;
  });
  protected readonly error = signal('');
  protected readonly rows = this.list.value;
  protected readonly groups = computed(() =>
    groupBookmarks(this.list.value(), this.books(), this.labels),
  );

  protected savedOn(bookmark: Bookmark): string {
    return formatStamp(bookmark.createdAt, this.i18n.lang(), false);
  }

  /** Removes at once, without asking: a bookmark is set again with one click in the reader. */
  protected async remove(bookmark: Bookmark): Promise<void> {
    this.error.set('');
    try {
      await this.service.removeBookmark(bookmark.id);
      this.list.value.update((rows) => rows.filter((row) => row.id !== bookmark.id));
    } catch {
      this.error.set('bookmarks.removeFailed');
    }
  }
}
