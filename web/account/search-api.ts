import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { asList, asRecord, optionalText, text } from '../core/backend';
import { HitKind, SEARCH_LIMIT, SearchHit } from './search-rules';

const KINDS: readonly HitKind[] = ['book', 'chapter', 'page', 'content', 'question'];

export function mapHit(value: unknown): SearchHit {
  const row = asRecord(value);
  const kind = text(row['kind']) as HitKind;
  return {
    kind: KINDS.includes(kind) ? kind : 'content',
    id: text(row['id']),
    title: row['title'],
    snippet: row['snippet'],
    bookId: optionalText(row['book_id'], false),
    pageId: optionalText(row['page_id'], false),
  };
}

/**
 * The one search call; hits in the backend's order. `lang`, the interface
 * language, chooses the language the snippets are cut from.
 */
@Injectable({ providedIn: 'root' })
export class SearchApi {
  private readonly api = inject(ApiClient);

  async search(q: string, limit = SEARCH_LIMIT, lang = ''): Promise<SearchHit[]> {
    const language = lang ? `&lang=${encodeURIComponent(lang)}` : '';
    const reply = await this.api.get(
      `/search?q=${encodeURIComponent(q)}&limit=${limit}${language}`,
    );
    return asList(reply).map(mapHit);
  }
}
