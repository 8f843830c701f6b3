import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { asList, asRecord, encodeId, num, text } from '../../core/backend';
import { Book, mapBook } from '../../study/shared/book';
import {
  AiUsage,
  Analytics,
  StudioBook,
  mapAiUsage,
  mapAnalytics,
  mapStudioBook,
} from './studio-records';

/**
 * The JSON calls of the studio's tools: learner analytics, AI usage, the book
 * list, and what the audio studio needs to attach a clip to a page.
 */
@Injectable({ providedIn: 'root' })
export class StudioToolsApi {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);

  async analytics(bookId = ''): Promise<Analytics> {
    const query = bookId ? `?book_id=${encodeId(bookId)}` : '';
    return mapAnalytics(
      await this.api.get(this.auth.workspacePath(`/publisher/analytics${query}`)),
    );
  }

  async aiUsage(): Promise<AiUsage> {
    return mapAiUsage(await this.api.get(this.auth.workspacePath('/publisher/ai-usage')));
  }

  /** The signed-in user's own AI calls over the last 30 days. */
  async myAiCalls(): Promise<number> {
    return num(asRecord(await this.api.get('/me/ai-usage'))['calls']);
  }

  /** The active workspace's own books. */
  async books(): Promise<StudioBook[]> {
    return asList(await this.api.get(this.auth.workspacePath('/books'))).map(mapStudioBook);
  }

  async fullBook(id: string): Promise<Book> {
    return mapBook(await this.api.get(`/books/${encodeId(id)}/full`));
  }

  /** Stores a file as an attachment; answers with its address and stored size. */
  async upload(
    filename: string,
    contentType: string,
    dataBase64: string,
  ): Promise<{ url: string; byteSize: number }> {
    const reply = asRecord(
      await this.api.post('/media/upload', {
        purpose: 'attachment',
        filename,
        content_type: contentType,
        data_base64: dataBase64,
      }),
    );
    return { url: text(reply['url']), byteSize: num(reply['byte_size']) };
  }

  /** Appends a block to a page; answers with the new block's id. */
  async addComponent(
    pageId: string,
    order: number,
    kind: string,
    payload: Record<string, unknown>,
  ): Promise<string> {
    const reply = asRecord(
      await this.api.post('/content/components', { page_id: pageId, order, kind, payload }),
    );
    return text(reply['id']);
  }
}
