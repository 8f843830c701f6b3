/** The learner's assignment list: rows, their question counts, order and what each offers. */
import { asRecord, num, optionalNum, optionalText, parseTime, text } from '../../core/backend';
import { dateStyle, formatTime } from '../../core/dates';
import { AssignmentRecord } from './assignment-store-rules';
import { Book, QuizItem } from '../shared/book';

/** The teacher's grade of an earlier attempt, kept when the learner handed in again. */
export interface EarlierGrade {
  attempt: number;
  /** 0 to 100, or null when the teacher left the score out. */
  score: number | null;
  teacherNote?: string;
}

/** What the learner handed in for one assignment (the latest attempt). */
export interface MySubmission {
  assignmentId: string;
  /** 0 to 100. */
  score: number;
  /** `graded` once the teacher graded it; anything else means handed in. */
  status: string;
  rightCount: number;
  wrongCount: number;
  teacherNote?: string;
  /** Counted from 1. */
  attempt: number;
  /** The newest graded attempt before this one; null when there is none. */
  previousGrade: EarlierGrade | null;
}

function mapEarlierGrade(value: unknown): EarlierGrade | null {
  if (value === null || typeof value !== 'object') return null;
  const record = asRecord(value);
  return {
    attempt: num(record['attempt'], 1),
    score: optionalNum(record['score']),
    teacherNote: optionalText(record['teacher_note'], false),
  };
}

export function mapSubmission(value: unknown): MySubmission {
  const record = asRecord(value);
  return {
    assignmentId: text(record['assignment_id']),
    score: num(record['score']),
    status: text(record['status']),
    rightCount: num(record['right_count']),
    wrongCount: num(record['wrong_count']),
    teacherNote: optionalText(record['teacher_note'], false),
    attempt: num(record['attempt'], 1),
    previousGrade: mapEarlierGrade(record['previous_grade']),
  };
}

/**
 * The grade a learner keeps seeing on the card: the latest attempt's when it
 * is graded, else the one of the newest graded earlier attempt; null before
 * any grade. Handing in again after a grade asks first (the grade stays).
 */
export function latestGrade(sub: MySubmission | null): EarlierGrade | null {
  if (sub === null) return null;
  if (sub.status === 'graded') {
    return { attempt: sub.attempt, score: sub.score, teacherNote: sub.teacherNote };
  }
  return sub.previousGrade;
}

export interface AssignmentRow {
  a: AssignmentRecord;
  /** Null when the book could not be loaded. */
  book: Book | null;
  /** Questions on the assigned pages (the whole book when none are named). */
  total: number;
  /** Of those, the ones with any answer, right or wrong. */
  answered: number;
  sub: MySubmission | null;
  firstPage: string | null;
}

/** One assignment's row, given its book's questions and the ids of every answered question. */
export function assignmentRow(
  a: AssignmentRecord,
  book: Book | null,
  questions: readonly QuizItem[],
  answeredIds: ReadonlySet<string>,
  submissions: readonly MySubmission[],
): AssignmentRow {
  const assigned =
    book === null
      ? []
      : a.pageIds.length === 0
        ? questions
        : questions.filter((item) => a.pageIds.includes(item.page.id));
  return {
    a,
    book,
    total: assigned.length,
    answered: assigned.filter((item) => answeredIds.has(item.component.id)).length,
    sub: submissions.find((sub) => sub.assignmentId === a.id) ?? null,
    firstPage: a.pageIds[0] ?? null,
  };
}

/**
 * Not yet handed in first, then the earliest due; unreadable due dates last
 * within their group, ties in the given order.
 */
export function sortRows(rows: readonly AssignmentRow[]): AssignmentRow[] {
  const due = (row: AssignmentRow) => {
    const at = parseTime(row.a.dueAt);
    return Number.isNaN(at) ? Infinity : at;
  };
  return [...rows].sort(
    (x, y) => Number(x.sub !== null) - Number(y.sub !== null) || due(x) - due(y) || 0,
  );
}

/** Past its due time (an unreadable due time never is). */
export function isLate(row: AssignmentRow, now: number): boolean {
  return parseTime(row.a.dueAt) < now;
}

/** A handed-in assignment past its due time can no longer be handed in again. */
export function offersHandIn(row: AssignmentRow, now: number): boolean {
  return !(row.sub !== null && isLate(row, now));
}

/** Handing in needs at least one answered question, and no hand-in of this row under way. */
export function canHandIn(row: AssignmentRow, busyId: string): boolean {
  return row.answered > 0 && busyId !== row.a.id;
}

/** A due time as day, short month, hours and minutes in the given language; "—" when unreadable. */
export function dueLabel(dueAt: string, lang: string): string {
  return formatTime(dueAt, lang, dateStyle('short', true));
}
