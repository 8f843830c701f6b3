/**
 * The book structure and the learner's study records as the client reads
 * them, with one mapping function per record that turns the backend's
 * snake_case reply into a camelCase record with defaults.
 */
import {
  JsonRecord,
  asList,
  asRecord,
  flag,
  isRecord,
  num,
  optionalText,
  text,
} from '../../core/backend';
import { MultilingualText, mapMultilingual } from '../../core/languages';
import { SHARED_RULES } from '../../core/shared-rules';
import { ServerGame, mapServerGame } from './game-rules';

/** The component kinds that hold a question. */
export const QUIZ_KINDS: readonly string[] = SHARED_RULES.questions.kinds;

/** A book as the reader shows it; the studio reads the same tree with pages of its own. */
export interface Book<P = Page> {
  id: string;
  title: MultilingualText;
  chapters: Chapter<P>[];
}

export interface Chapter<P = Page> {
  id: string;
  order: number;
  title: MultilingualText;
  pages: P[];
}

export interface Page {
  id: string;
  order: number;
  /** Absent when the page has none; the reader then calls it by its number. */
  title?: MultilingualText;
  components: Component[];
}

export interface Component {
  id: string;
  kind: string;
  /** Its shape depends on `kind`; empty when the backend sent none. */
  payload: JsonRecord;
}

/** One answer choice of a question. */
export interface Choice {
  text: string;
  correct: boolean;
  rationale?: string;
}

/** A question component in normalised form. */
export interface Quiz {
  id: string;
  stem: string;
  intro?: string;
  /** The audio to listen to (listening questions only). */
  audio?: string;
  choices: Choice[];
  explanation?: string;
}

/** One question located in its book. */
export interface QuizItem {
  book: Book;
  chapter: Chapter;
  page: Page;
  component: Component;
}

export interface AnswerRecord {
  componentId: string;
  correct: boolean;
  /** The 0-based choice number, when the backend kept it. */
  chosen?: { index: number };
  at: string;
  bookId: string;
}

/** What the backend says a stored answer earned. */
export interface AnswerResult {
  /** XP the answer earned: none once the question has been answered right before. */
  xp: number;
  /** Whether this answer finished a chapter without a mistake. */
  perfectUnit: boolean;
  /** The learner's game state after the answer, as the backend keeps it. */
  game: ServerGame | null;
}

/** A chapter the learner finished without a mistake (items of `GET /me/perfect-units`). */
export interface PerfectUnit {
  bookId: string;
  chapterId: string;
  at: string;
}

export interface Enrollment {
  bookId: string;
  bookTitle: MultilingualText;
  coverUrl: string;
  chapterCount: number;
}

export interface RetentionItem {
  id: string;
  questionId: string;
  bookId: string;
  pageId?: string;
  wrongCount: number;
  firstFailedAt: string;
  lastFailedAt: string;
  nextReviewAt: string;
  resolved: boolean;
}

export interface MasteryItem {
  topic: string;
  bookId: string;
  /** From 0 to 1. */
  score: number;
  attempts: number;
}

export type NoteColor = 'yellow' | 'green' | 'pink' | 'blue';
export const NOTE_COLORS = SHARED_RULES.notes.colours as readonly NoteColor[];

export interface Note {
  id: string;
  bookId: string;
  pageId: string;
  text: string;
  note?: string;
  color: NoteColor;
  createdAt: string;
}

export interface Bookmark {
  id: string;
  bookId: string;
  pageId: string;
  createdAt: string;
}

export function mapComponent(value: unknown): Component {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    kind: text(record['kind']),
    payload: asRecord(record['payload']),
  };
}

export function mapPage(value: unknown): Page {
  const record = asRecord(value);
  const title = record['title'];
  return {
    id: text(record['id']),
    order: num(record['order']),
    title: title === undefined || title === null ? undefined : mapMultilingual(title),
    components: asList(record['components']).map(mapComponent),
  };
}

/** A chapter of a full book record, its pages mapped by `mapPageOf`. */
function mapChapterWith<P>(value: unknown, mapPageOf: (value: unknown) => P): Chapter<P> {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    order: num(record['order']),
    title: mapMultilingual(record['title']),
    pages: asList(record['pages']).map(mapPageOf),
  };
}

/** A full book record (`GET /books/{id}/full`), its pages mapped by `mapPageOf`. */
export function mapBookWith<P>(value: unknown, mapPageOf: (value: unknown) => P): Book<P> {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    title: mapMultilingual(record['title']),
    chapters: asList(record['chapters']).map((chapter) => mapChapterWith(chapter, mapPageOf)),
  };
}

export function mapChapter(value: unknown): Chapter {
  return mapChapterWith(value, mapPage);
}

export function mapBook(value: unknown): Book {
  return mapBookWith(value, mapPage);
}

export function mapAnswerRecord(value: unknown): AnswerRecord {
  const record = asRecord(value);
  const chosen = record['chosen'];
  const index = isRecord(chosen) ? num(chosen['index'], NaN) : NaN;
  return {
    componentId: text(record['component_id']),
    correct: flag(record['correct']),
    chosen: Number.isInteger(index) ? { index } : undefined,
    at: text(record['at']),
    bookId: text(record['book_id']),
  };
}

/** A reply without the figures earns nothing: XP follows the backend's verdict only. */
export function mapAnswerResult(value: unknown): AnswerResult {
  const record = asRecord(value);
  return {
    xp: Math.max(0, num(record['xp'], 0)),
    perfectUnit: flag(record['perfect_unit']),
    game: mapServerGame(record['game']),
  };
}

export function mapPerfectUnit(value: unknown): PerfectUnit {
  const record = asRecord(value);
  return {
    bookId: text(record['book_id']),
    chapterId: text(record['chapter_id']),
    at: text(record['at']),
  };
}

export function mapEnrollment(value: unknown): Enrollment {
  const record = asRecord(value);
  return {
    bookId: text(record['book_id']),
    bookTitle: mapMultilingual(record['book_title']),
    coverUrl: text(record['cover_url']),
    chapterCount: num(record['chapter_count']),
  };
}

export function mapRetentionItem(value: unknown): RetentionItem {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    questionId: text(record['question_id']),
    bookId: text(record['book_id']),
    pageId: optionalText(record['page_id'], false),
    wrongCount: num(record['wrong_count']),
    firstFailedAt: text(record['first_failed_at']),
    lastFailedAt: text(record['last_failed_at']),
    nextReviewAt: text(record['next_review_at']),
    resolved: flag(record['resolved']),
  };
}

/**
 * The learner's answered questions as the backend counts them for every screen
 * (progress, profile, the teacher's and the parent's): distinct questions
 * answered, and those whose latest answer is right.
 */
export interface StudyFigures {
  answered: number;
  correct: number;
}

export function mapStudyFigures(value: unknown): StudyFigures {
  const record = asRecord(value);
  return {
    answered: num(record['questions_answered']),
    correct: num(record['questions_correct']),
  };
}

export function mapMasteryItem(value: unknown): MasteryItem {
  const record = asRecord(value);
  return {
    topic: text(record['topic']),
    bookId: text(record['book_id']),
    score: num(record['score']),
    attempts: num(record['attempts']),
  };
}

export function mapNote(value: unknown): Note {
  const record = asRecord(value);
  const color = text(record['color']);
  return {
    id: text(record['id']),
    bookId: text(record['book_id']),
    pageId: text(record['page_id']),
    text: text(record['text']),
    note: optionalText(record['note']),
    color: (NOTE_COLORS as readonly string[]).includes(color) ? (color as NoteColor) : 'yellow',
    createdAt: text(record['created_at']),
  };
}

export function mapBookmark(value: unknown): Bookmark {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    bookId: text(record['book_id']),
    pageId: text(record['page_id']),
    createdAt: text(record['created_at']),
  };
}
