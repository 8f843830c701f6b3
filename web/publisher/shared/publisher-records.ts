/**
 * The records the studio reads, each with one function that maps the
 * backend's snake_case reply into a camelCase record with defaults.
 */
import { JsonRecord, asList, asRecord, num, optionalText, text } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import { mapMultilingual } from '../../core/languages';
import { Book, Chapter, mapBookWith } from '../../study/shared/book';

export const BOOK_STATUSES = ['draft', 'review', 'published', 'archived'] as const;
export type BookStatus = (typeof BOOK_STATUSES)[number];

export function bookStatus(value: unknown): BookStatus {
  return (BOOK_STATUSES as readonly unknown[]).includes(value) ? (value as BookStatus) : 'draft';
}

/** A book of the catalogue (items of `GET /books`). */
export interface BookSummary {
  id: string;
  title: MultilingualText;
  description?: MultilingualText;
  coverUrl: string;
  version: string;
  chapterCount: number;
  pageCount: number;
  updatedAt: string;
  status: BookStatus;
  tenantId: string;
}

export function mapBookSummary(value: unknown): BookSummary {
  const record = asRecord(value);
  const description = record['description'];
  return {
    id: text(record['id']),
    title: mapMultilingual(record['title']),
    description:
      description === undefined || description === null ? undefined : mapMultilingual(description),
    coverUrl: optionalText(record['cover_url']) ?? '',
    version: text(record['version']),
    chapterCount: num(record['chapter_count']),
    pageCount: num(record['page_count']),
    updatedAt: text(record['updated_at']),
    status: bookStatus(record['status']),
    tenantId: text(record['tenant_id']),
  };
}

/** A content block as the studio edits it; the payload's shape depends on the kind. */
export interface ContentBlock {
  id: string;
  kind: string;
  order: number;
  payload: JsonRecord;
}

export interface ContentPage {
  id: string;
  order: number;
  title: MultilingualText;
  components: ContentBlock[];
}

export type ContentChapter = Chapter<ContentPage>;

/** The full book (`GET /books/{id}/full`) with what the studio needs beyond the reader's view. */
export interface ContentBook extends Book<ContentPage> {
  status: BookStatus;
}

function mapBlock(value: unknown): ContentBlock {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    kind: text(record['kind']),
    order: num(record['order']),
    payload: asRecord(record['payload']),
  };
}

function mapPage(value: unknown): ContentPage {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    order: num(record['order']),
    title: mapMultilingual(record['title']),
    components: asList(record['components']).map(mapBlock),
  };
}

export function mapContentBook(value: unknown): ContentBook {
  return { ...mapBookWith(value, mapPage), status: bookStatus(asRecord(value)['status']) };
}
