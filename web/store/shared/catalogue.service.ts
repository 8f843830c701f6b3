import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { asList, asRecord, encodeId, num, optionalText, text } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import { BookDetail, CatalogueEntry } from './store-rules';

export function multilingual(value: unknown): MultilingualText {
  if (typeof value === 'string') return value;
  return value && typeof value === 'object' ? (value as MultilingualText) : '';
}

export function mapCatalogueEntry(raw: unknown): CatalogueEntry {
  const r = asRecord(raw);
  const entry: CatalogueEntry = {
    bookId: text(r['book_id']),
    title: multilingual(r['title']),
    publisherName: text(r['publisher_name']),
    publisherSlug: text(r['publisher_slug']),
    chapterCount: num(r['chapter_count']),
    pageCount: num(r['page_count']),
  };
  const cover = optionalText(r['cover_url'], false);
  if (cover) entry.coverUrl = cover;
  return entry;
}

export function mapBookDetail(raw: unknown): BookDetail {
  const r = asRecord(raw);
  return {
    ...mapCatalogueEntry(raw),
    authors: asList(r['authors'])
      .map((name) => text(name))
      .filter(Boolean),
    description: multilingual(r['description']),
    version: text(r['version']),
    updatedAt: text(r['updated_at']),
  };
}

/** The public catalogue: readable by anyone, signed in or not. */
@Injectable({ providedIn: 'root' })
export class CatalogueService {
  private readonly api = inject(ApiClient);

  async catalogue(): Promise<CatalogueEntry[]> {
    return asList(await this.api.get('/public/marketplace')).map(mapCatalogueEntry);
  }

  async book(bookId: string): Promise<BookDetail> {
    return mapBookDetail(await this.api.get(`/public/marketplace/${encodeId(bookId)}`));
  }

  /** The books the signed-in learner is enrolled in. */
  async enrolledBookIds(): Promise<string[]> {
    return asList(await this.api.get('/me/enrollments')).map((row) =>
      text(asRecord(row)['book_id']),
    );
  }
}
