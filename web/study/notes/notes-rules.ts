/**
 * Pure rules of the notes and bookmarks pages: the note colours and their
 * card styles, the search and colour filter, grouping by book and page with
 * their labels, what the note form needs before it may send, and dates; and
 * the loading of their books into a book map.
 */
import type { WritableSignal } from '@angular/core';

import { SHARED_RULES } from '../../core/shared-rules';
import { dateStyle, formatTime } from '../../core/dates';
import { Book, Bookmark, Chapter, NOTE_COLORS, Note, NoteColor, Page } from '../shared/book';
import { PageRef, allPages } from '../reader/reader-rules';

/** Longest note text the form accepts (the text is required). */
export const NOTE_TEXT_MAX = SHARED_RULES.notes.text_max;
/** Longest comment the edit form accepts. */
export const NOTE_COMMENT_MAX = SHARED_RULES.notes.comment_max;

/** How a note colour is drawn: its dot, and a note card's edge and background per theme. */
export interface NoteColorStyle {
  color: NoteColor;
  labelKey: string;
  swatch: string;
  edge: string;
  light: string;
  dark: string;
}

const STYLES: Readonly<Record<NoteColor, NoteColorStyle>> = {
  yellow: {
    color: 'yellow',
    labelKey: 'notes.color.yellow',
    swatch: '#ffe682',
    edge: '#e6b800',
    light: '#fff9d8',
    dark: '#4a3f1c',
  },
  green: {
    color: 'green',
    labelKey: 'notes.color.green',
    swatch: '#c9f0d2',
    edge: '#13a05a',
    light: '#e3f6e7',
    dark: '#1f3f29',
  },
  pink: {
    color: 'pink',
    labelKey: 'notes.color.pink',
    swatch: '#f8c6d8',
    edge: '#c53b70',
    light: '#fde0ea',
    dark: '#4a2030',
  },
  blue: {
    color: 'blue',
    labelKey: 'notes.color.blue',
    swatch: '#c7defa',
    edge: '#1c4a8f',
    light: '#e2eefc',
    dark: '#172b47',
  },
};

/** The style of each colour in the given order (the notes service's order by default). */
export function colorStyles(colors: readonly NoteColor[] = NOTE_COLORS): NoteColorStyle[] {
  return colors.map((color) => STYLES[color]);
}

export function colorStyle(color: NoteColor): NoteColorStyle {
  return STYLES[color];
}

/**
 * The notes of one colour (all when `color` is empty) whose text or comment
 * contains the trimmed query, both lower-cased for `locale` (the web view's
 * own when absent).
 */
export function filterNotes(
  notes: readonly Note[],
  query: string,
  color: NoteColor | '',
  locale?: string,
): Note[] {
  const needle = query.trim().toLocaleLowerCase(locale);
  const matches = (value: string | undefined) =>
    value !== undefined && value.toLocaleLowerCase(locale).includes(needle);
  return notes.filter(
    (note) =>
      (color === '' || note.color === color) &&
      (needle === '' || matches(note.text) || matches(note.note)),
  );
}

/** Whether the note form may send: a book, a page and a non-blank text within the limit. */
export function canCreate(draft: { book: string; page: string; text: string }): boolean {
  const text = draft.text.trim();
  return draft.book !== '' && draft.page !== '' && text !== '' && text.length <= NOTE_TEXT_MAX;
}

/** Display texts the labels need: multilingual values resolved, translation keys looked up. */
export interface Labels {
  text(value: unknown): string;
  t(key: string, params?: Readonly<Record<string, unknown>>): string;
}

/** A chapter as "order. title". */
export function chapterLabel(chapter: Chapter, labels: Labels): string {
  return `${chapter.order}. ${labels.text(chapter.title)}`;
}

/** A page's title, or "Page n" by its order when it has none. */
export function pageTitle(page: Page, labels: Labels): string {
  const title = page.title === undefined ? '' : labels.text(page.title);
  return title || labels.t('reader.page', { n: page.order });
}

/** A page with its chapter: "order. chapter · page title". */
export function pageLabel(ref: PageRef, labels: Labels): string {
  return `${chapterLabel(ref.chapter, labels)} · ${pageTitle(ref.page, labels)}`;
}

/** A page of a book with its chapter, or undefined when the book or page is not there. */
export function findPage(book: Book | null | undefined, pageId: string): PageRef | undefined {
  return allPages(book).find((ref) => ref.page.id === pageId);
}

/** Items grouped by a key, groups in order of first appearance, items in list order. */
function groupBy<T>(items: readonly T[], key: (item: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const id = key(item);
    const group = groups.get(id);
    if (group) group.push(item);
    else groups.set(id, [item]);
  }
  return groups;
}

/** Book ids in order of first appearance. */
export function bookIdsOf(records: readonly { bookId: string }[]): string[] {
  return [...new Set(records.map((record) => record.bookId))];
}

/** Full books by id; null for a book that could not be loaded. */
export type BookMap = ReadonlyMap<string, Book | null>;

/**
 * Loads the books of `ids` that `books` does not hold yet, in parallel, and
 * stores each as it arrives; a book that fails is stored as null.
 */
export async function loadBooksInto(
  books: WritableSignal<BookMap>,
  ids: readonly string[],
  load: (id: string) => Promise<Book>,
): Promise<void> {
  const missing = ids.filter((id) => !books().has(id));
  await Promise.all(
    missing.map(async (id) => {
      const book = await load(id).catch(() => null);
      books.update((map) => new Map(map).set(id, book));
    }),
  );
}

export interface BookHeading {
  bookId: string;
  /** The book title, or the unknown-book text. */
  title: string;
  /** Whether the book is loaded, so it can be opened. */
  reachable: boolean;
}

function bookHeading(bookId: string, books: BookMap, labels: Labels): BookHeading {
  const book = books.get(bookId);
  return book
    ? { bookId, title: labels.text(book.title), reachable: true }
    : { bookId, title: labels.t('notes.unknownBook'), reachable: false };
}

export interface NotePageGroup {
  pageId: string;
  label: string;
  reachable: boolean;
  notes: Note[];
}

export interface NoteBookGroup extends BookHeading {
  pages: NotePageGroup[];
}

/** Notes grouped by book, then by page, each in order of first appearance. */
export function groupNotes(
  notes: readonly Note[],
  books: BookMap,
  labels: Labels,
): NoteBookGroup[] {
  return [...groupBy(notes, (note) => note.bookId)].map(([bookId, bookNotes]) => {
    const book = books.get(bookId);
    return {
      ...bookHeading(bookId, books, labels),
      pages: [...groupBy(bookNotes, (note) => note.pageId)].map(([pageId, pageNotes]) => {
        const ref = findPage(book, pageId);
        return {
          pageId,
          label: ref ? pageLabel(ref, labels) : labels.t('notes.unknownPage'),
          reachable: ref !== undefined,
          notes: pageNotes,
        };
      }),
    };
  });
}

export interface BookmarkRow {
  bookmark: Bookmark;
  /** "order. title", empty when the page is gone. */
  chapterLabel: string;
  /** The page's title, or the unknown-page text. */
  pageLabel: string;
  reachable: boolean;
}

export interface BookmarkGroup extends BookHeading {
  rows: BookmarkRow[];
}

/** Bookmarks grouped by book in order of first appearance. */
export function groupBookmarks(
  bookmarks: readonly Bookmark[],
  books: BookMap,
  labels: Labels,
): BookmarkGroup[] {
  return [...groupBy(bookmarks, (bookmark) => bookmark.bookId)].map(([bookId, rows]) => {
    const book = books.get(bookId);
    return {
      ...bookHeading(bookId, books, labels),
      rows: rows.map((bookmark) => {
        const ref = findPage(book, bookmark.pageId);
        return {
          bookmark,
          chapterLabel: ref ? chapterLabel(ref.chapter, labels) : '',
          pageLabel: ref ? pageTitle(ref.page, labels) : labels.t('notes.unknownPage'),
          reachable: ref !== undefined,
        };
      }),
    };
  });
}

/**
 * A backend time as day, short month and year, with hours and minutes when
 * asked, in the given language; an em dash when it cannot be read.
 */
export function formatStamp(at: string, lang: string, withTime: boolean): string {
  return formatTime(at, lang, dateStyle('long', withTime));
}
