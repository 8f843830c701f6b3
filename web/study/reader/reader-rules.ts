/**
 * Pure rules of the cloud reader: the reading order, the pager,
 * the start page and its storage key, progress and chapter figures, the
 * tutor's page context and the classification of content blocks.
 */
import { AnswerRecord, Book, Bookmark, Chapter, Component, Page } from '../shared/book';
import { percent } from '../../core/numbers';
import { plainText } from '../../core/text';

/** Prefix of the local-storage key that holds the last page per book. */
export const LAST_PAGE_PREFIX = 'lumetra.reader.last.';

/** Longest page text handed to the tutor. */
export const CONTEXT_LENGTH = 1200;

/** The storage key of the last page the learner moved to in a book. */
export function lastPageKey(bookId: string): string {
  return LAST_PAGE_PREFIX + bookId;
}

/** One page in reading order with the chapter that holds it. */
export interface PageRef {
  page: Page;
  chapter: Chapter;
}

/** The pages of all chapters, flattened in reading order. */
export function allPages(book: Book | null | undefined): PageRef[] {
  if (!book) return [];
  return book.chapters.flatMap((chapter) => chapter.pages.map((page) => ({ page, chapter })));
}

/** Index of a page in reading order, or -1. */
export function pageIndex(pages: readonly PageRef[], pageId: string): number {
  return pages.findIndex((ref) => ref.page.id === pageId);
}

/**
 * The page to open: the requested one, else the stored last page, when it
 * belongs to the book; otherwise the first page (empty for a book without pages).
 * A requested page of another book falls back to the first page, not to the stored one.
 */
export function startPageId(
  pages: readonly PageRef[],
  requested: string | null | undefined,
  stored: string | null | undefined,
): string {
  const wanted = requested ? requested : stored;
  if (wanted && pageIndex(pages, wanted) >= 0) return wanted;
  return pages[0]?.page.id ?? '';
}

/**
 * The page `step` places away from the current one (-1 previous, +1 next),
 * or null when there is none (first/last page, or an unknown current page).
 */
export function neighbourPage(
  pages: readonly PageRef[],
  currentId: string,
  step: -1 | 1,
): PageRef | null {
  const index = pageIndex(pages, currentId);
  if (index < 0) return null;
  return pages[index + step] ?? null;
}

/** Choices and results the reader starts with, from the learner's answer records. */
export interface StoredAnswers {
  choices: Map<string, number>;
  results: Map<string, boolean>;
}

/** Choices (where the record kept an index) and results of the latest answer per component. */
export function storedAnswers(latest: ReadonlyMap<string, AnswerRecord>): StoredAnswers {
  const choices = new Map<string, number>();
  const results = new Map<string, boolean>();
  for (const record of latest.values()) {
    if (typeof record.chosen?.index === 'number') {
      choices.set(record.componentId, record.chosen.index);
    }
    results.set(record.componentId, record.correct);
  }
  return { choices, results };
}

/** Answered / correct / wrong counts over a set of question ids. */
export interface Tally {
  total: number;
  answered: number;
  correct: number;
  wrong: number;
}

export function tally(ids: readonly string[], results: ReadonlyMap<string, boolean>): Tally {
  let answered = 0;
  let correct = 0;
  for (const id of ids) {
    const result = results.get(id);
    if (result === undefined) continue;
    answered++;
    if (result) correct++;
  }
  return { total: ids.length, answered, correct, wrong: answered - correct };
}

/** Share of answered questions, 0 to 100 (0 for a book without questions). */
export function progressPercent(tallied: Tally): number {
  return percent(tallied.answered, tallied.total);
}

type IsQuiz = (component: Component) => boolean;

/** Ids of the question components of a page. */
export function pageQuestionIds(page: Page, isQuiz: IsQuiz): string[] {
  return page.components.filter(isQuiz).map((component) => component.id);
}

/** Ids of the question components of a chapter. */
export function chapterQuestionIds(chapter: Chapter, isQuiz: IsQuiz): string[] {
  return chapter.pages.flatMap((page) => pageQuestionIds(page, isQuiz));
}

/** Whether there is at least one question and every one has a result. */
export function allAnswered(
  ids: readonly string[],
  results: ReadonlyMap<string, boolean>,
): boolean {
  return ids.length > 0 && ids.every((id) => results.has(id));
}

/** A page is done when it has at least one question and every question has a result. */
export function pageDone(
  page: Page,
  isQuiz: IsQuiz,
  results: ReadonlyMap<string, boolean>,
): boolean {
  return allAnswered(pageQuestionIds(page, isQuiz), results);
}

/** Whether the page is the last page of its chapter. */
export function endsChapter(ref: PageRef): boolean {
  const pages = ref.chapter.pages;
  return pages.length > 0 && pages[pages.length - 1].id === ref.page.id;
}

/** What the chapter-end box says, or null when the chapter has no questions. */
export type ChapterEnd = 'wrong' | 'clean' | 'open' | null;

export function chapterEnd(tallied: Tally): ChapterEnd {
  if (tallied.total === 0) return null;
  if (tallied.wrong > 0) return 'wrong';
  return tallied.answered === tallied.total ? 'clean' : 'open';
}

/** The learner's bookmark on a page, if any. */
export function bookmarkOf(bookmarks: readonly Bookmark[], pageId: string): Bookmark | undefined {
  return bookmarks.find((bookmark) => bookmark.pageId === pageId);
}

/** The list with a new bookmark in place of any entry for the same page. */
export function withBookmark(bookmarks: readonly Bookmark[], added: Bookmark): Bookmark[] {
  return [...bookmarks.filter((bookmark) => bookmark.pageId !== added.pageId), added];
}

/** What the tutor is told about the page on screen. */
export function pageContext(
  bookTitle: string,
  pageTitle: string,
  htmls: readonly string[],
): string {
  const body = plainText(htmls.join(' '));
  return `${bookTitle} — ${pageTitle}. ${body}`.slice(0, CONTEXT_LENGTH);
}

/** How the reader shows a content block. */
export type BlockKind =
  'rich-text' | 'image' | 'callout' | 'audio' | 'video' | 'divider' | 'quiz' | 'unsupported';

const PLAIN_KINDS: readonly BlockKind[] = [
  'rich-text',
  'image',
  'callout',
  'audio',
  'video',
  'divider',
];

/** The display kind of a block; a question with fewer than two choices is unsupported. */
export function blockKind(component: Component, isQuiz: IsQuiz): BlockKind {
  if ((PLAIN_KINDS as readonly string[]).includes(component.kind)) {
    return component.kind as BlockKind;
  }
  return isQuiz(component) ? 'quiz' : 'unsupported';
}

/** The box style of a callout by its `tone`: `success` looks like a tip, `warn` like a warning. */
export function calloutTone(tone: unknown): 'tip' | 'warning' | 'neutral' {
  if (tone === 'tip' || tone === 'success') return 'tip';
  if (tone === 'warning' || tone === 'warn') return 'warning';
  return 'neutral';
}

/**
 * The text of a callout: its `body`, else the payload itself read as a
 * multilingual text ({"en": …, "tr": …}) without the callout's own `tone` and
 * `title` fields, which would otherwise be taken for a language.
 */
export function calloutBody(
  payload: Readonly<Record<string, unknown>>,
  text: (value: unknown) => string,
): string {
  if ('body' in payload) return text(payload['body']);
  const entries = Object.entries(payload).filter(([key]) => key !== 'tone' && key !== 'title');
  return entries.length ? text(Object.fromEntries(entries)) : '';
}
