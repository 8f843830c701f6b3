import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { asList, encodeId } from '../../core/backend';
import { Bookmark, NOTE_COLORS, Note, NoteColor, mapBookmark, mapNote } from './book';

/** Fields of a new note. */
export interface NewNote {
  book_id: string;
  page_id: string;
  text: string;
  color: NoteColor;
}

/** A note's change: its text and comment together, or its colour alone. */
export type NotePatch = { text: string; note: string } | { color: NoteColor };

/** The learner's notes and bookmarks on the backend. */
@Injectable({ providedIn: 'root' })
export class NotesService {
  private readonly api = inject(ApiClient);

  /** The note colours, in the order the screens offer them. */
  readonly colors = NOTE_COLORS;

  async notes(): Promise<Note[]> {
    return asList(await this.api.get('/me/notes')).map(mapNote);
  }

  async createNote(body: NewNote): Promise<Note> {
    return mapNote(await this.api.post('/me/notes', body));
  }

  async updateNote(id: string, patch: NotePatch): Promise<Note> {
    return mapNote(await this.api.patch(`/me/notes/${encodeId(id)}`, patch));
  }

  async deleteNote(id: string): Promise<void> {
    await this.api.del(`/me/notes/${encodeId(id)}`);
  }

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
