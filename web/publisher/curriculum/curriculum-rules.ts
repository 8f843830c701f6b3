import { BookSummary } from '../shared/publisher-records';

export interface CatalogueTotals {
  books: number;
  chapters: number;
  pages: number;
  published: number;
  drafts: number;
}

/** The figures above the catalogue; books in review or archived count in the first three only. */
export function catalogueTotals(books: readonly BookSummary[]): CatalogueTotals {
  return {
    books: books.length,
    chapters: books.reduce((sum, book) => sum + book.chapterCount, 0),
    pages: books.reduce((sum, book) => sum + book.pageCount, 0),
    published: books.filter((book) => book.status === 'published').length,
    drafts: books.filter((book) => book.status === 'draft').length,
  };
}

/** The colour of a status pill: ok when published, warn in review, muted otherwise. */
export function statusTone(status: BookSummary['status']): 'ok' | 'warn' | 'muted' {
  if (status === 'published') return 'ok';
  return status === 'review' ? 'warn' : 'muted';
}
