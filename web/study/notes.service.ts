import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { asList, encodeId } from '../core/backend';
import { Bookmark, mapBookmark } from './book';

/** The learner's bookmarks on the backend. */
@Injectable({ providedIn: 'root' })
export class NotesService {
  private readonly api = inject(ApiClient);

  async bookmarks(bookId?: string): Promise<Bookmark[]> {
    const query = bookId === undefined ? '' : `?book_id=${encodeId(bookId)}`;
    return asList(await this.api.get(`/me/bookmarks${query}`)).map(mapBookmark);
  }

  async addBookmark(bookId: string, pageId: string): Promise<Bookmark> {
    return mapBookmark(await this.api.post('/me/bookmarks', { book_id: bookId, page_id: pageId }));
  }

  async removeBookmark(id: string): Promise<void> {
    await this.api.del(`/me/bookmarks/${encodeId(id)}`);
  }
}
