import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { JsonRecord, asList, asRecord, encodeId, text } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import {
  BookStatus,
  BookSummary,
  ContentBook,
  mapBookSummary,
  mapContentBook,
} from './publisher-records';

/** A file for `POST /media/upload`, its content already base64-encoded. */
export interface MediaFile {
  filename: string;
  contentType: string;
  base64: string;
}

/**
 * The publishing studio's calls: the catalogue, full books and the content
 * writes of the book editor, plus the licence, grant, analytics and AI usage
 * reads whose records their own screens interpret.
 */
@Injectable({ providedIn: 'root' })
export class PublisherApi {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);

  /** The active workspace's own books, drafts included. */
  async books(): Promise<BookSummary[]> {
    return asList(await this.api.get(this.auth.workspacePath('/books'))).map(mapBookSummary);
  }

  async fullBook(id: string): Promise<ContentBook> {
    return mapContentBook(await this.api.get(`/books/${encodeId(id)}/full`));
  }

  licenses(): Promise<unknown> {
    return this.api.get(this.auth.workspacePath('/publisher/licenses'));
  }

  grants(): Promise<unknown> {
    return this.api.get(this.auth.workspacePath('/publisher/grants'));
  }

  grant(bookId: string, emails: readonly string[]): Promise<unknown> {
    return this.api.post(this.auth.workspacePath('/publisher/grants'), { book_id: bookId, emails });
  }

  async revokeGrant(bookId: string, learnerId: string): Promise<void> {
    await this.api.post(this.auth.workspacePath('/publisher/grants/revoke'), {
      book_id: bookId,
      learner_id: learnerId,
    });
  }

  analytics(bookId?: string): Promise<unknown> {
    const query = bookId === undefined ? '' : `?book_id=${encodeId(bookId)}`;
    return this.api.get(this.auth.workspacePath(`/publisher/analytics${query}`));
  }

  aiUsage(): Promise<unknown> {
    return this.api.get(this.auth.workspacePath('/publisher/ai-usage'));
  }

  /** Creates an empty draft book of the active workspace; the answer is its summary. */
  async createBook(title: MultilingualText): Promise<BookSummary> {
    return mapBookSummary(
      await this.api.post(this.auth.workspacePath('/content/books'), { title }),
    );
  }

  async saveBookMeta(bookId: string, title: MultilingualText, status: BookStatus): Promise<void> {
    await this.api.patch(`/content/books/${encodeId(bookId)}`, { title, status });
  }

  /** Creates a chapter, page or block; the answer is the new record, of which the id counts. */
  async create(what: 'chapters' | 'pages' | 'components', body: JsonRecord): Promise<string> {
    return text(asRecord(await this.api.post(`/content/${what}`, body))['id']);
  }

  async update(
    what: 'chapters' | 'pages' | 'components',
    id: string,
    body: JsonRecord,
  ): Promise<void> {
    await this.api.patch(`/content/${what}/${encodeId(id)}`, body);
  }

  async remove(what: 'chapters' | 'pages' | 'components', id: string): Promise<void> {
    await this.api.del(`/content/${what}/${encodeId(id)}`);
  }

  /** Uploads a file for a block; the answer's `url`, or empty when it holds none. */
  async upload(file: MediaFile): Promise<string> {
    const reply = await this.api.post('/media/upload', {
      purpose: 'attachment',
      filename: file.filename,
      content_type: file.contentType,
      data_base64: file.base64,
    });
    return text(asRecord(reply)['url']);
  }
}
