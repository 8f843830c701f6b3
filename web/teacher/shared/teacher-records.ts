/**
 * The records of the teaching screens, read from the backend's replies with
 * defaults so that no page sees raw JSON.
 */
import { MultilingualText } from '../../core/languages';
import { asRecord, num, optionalText, text } from '../../core/backend';

export interface TeacherClass {
  id: string;
  name: string;
  /** Free text such as "6"; empty when none. */
  grade: string;
  memberCount: number;
}

export interface ClassStats {
  classId: string;
  /** 0–1; null when nobody in the class has answered yet. */
  avgMastery: number | null;
  /** Submissions waiting for a grade; null when the backend did not say. */
  pendingSubmissions: number | null;
}

export interface LearnerProgressRow {
  learnerId: string;
  displayName: string;
  answered: number;
  correct: number;
  /** 0–1, or null before a first answer. */
  avgMastery: number | null;
  openReviews: number;
  /** ISO-8601, or null before any activity. */
  lastAt: string | null;
}

export interface SchoolLearner {
  id: string;
  displayName: string;
}

export interface WeakTopic {
  topic: string;
  /** 0–1. */
  avgScore: number;
  learnerCount: number;
}

export interface BookSummary {
  id: string;
  title: MultilingualText;
  status: string;
  /** 0 when the reply leaves it out. */
  chapterCount: number;
}

export interface TeacherAssignment {
  id: string;
  title: string;
  /** Empty when the work was given to learners without a class. */
  classId: string;
  bookId: string;
  dueAt: string;
}

export interface Submission {
  id: string;
  learnerName: string | null;
  submittedAt: string;
  rightCount: number;
  wrongCount: number;
  /** 0–100, or null. */
  score: number | null;
  status: 'submitted' | 'graded';
  teacherNote: string | null;
  /** The learner's hand-in number for this assignment, counted from 1. */
  attempt: number;
  /** The newest graded earlier hand-in, kept when the learner handed in again. */
  previousGrade: { score: number | null; teacherNote: string | null } | null;
}

/** Body of a new assignment. */
export interface NewAssignment {
  class_id: string;
  book_id: string;
  title: string;
  description?: string;
  due_at: string;
}

const nullableNumber = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

export function mapClass(value: unknown): TeacherClass {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    name: text(r['name']),
    grade: text(r['grade']),
    memberCount: num(r['member_count']),
  };
}

export function mapStats(value: unknown): ClassStats {
  const r = asRecord(value);
  return {
    classId: text(r['class_id']),
    avgMastery: nullableNumber(r['avg_mastery']),
    pendingSubmissions: nullableNumber(r['pending_submissions']),
  };
}

export function mapProgressRow(value: unknown): LearnerProgressRow {
  const r = asRecord(value);
  return {
    learnerId: text(r['learner_id']),
    displayName: text(r['display_name']),
    answered: num(r['answered']),
    correct: num(r['correct']),
    avgMastery: nullableNumber(r['avg_mastery']),
    openReviews: num(r['open_reviews']),
    lastAt: optionalText(r['last_at'], false) ?? null,
  };
}

export function mapSchoolLearner(value: unknown): SchoolLearner {
  const r = asRecord(value);
  return { id: text(r['id']), displayName: text(r['display_name']) };
}

export function mapWeakTopic(value: unknown): WeakTopic {
  const r = asRecord(value);
  return {
    topic: text(r['topic']),
    avgScore: num(r['avg_score']),
    learnerCount: num(r['learner_count']),
  };
}

export function mapBook(value: unknown): BookSummary {
  const r = asRecord(value);
  const title = r['title'];
  return {
    id: text(r['id']),
    title:
      typeof title === 'string' || (typeof title === 'object' && title !== null)
        ? (title as MultilingualText)
        : '',
    status: text(r['status']),
    chapterCount: typeof r['chapter_count'] === 'number' ? r['chapter_count'] : 0,
  };
}

export function mapAssignment(value: unknown): TeacherAssignment {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    title: text(r['title']),
    classId: text(r['class_id']),
    bookId: text(r['book_id']),
    dueAt: text(r['due_at']),
  };
}

export function mapSubmission(value: unknown): Submission {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    learnerName: optionalText(r['learner_name']) ?? null,
    submittedAt: text(r['submitted_at']),
    rightCount: num(r['right_count']),
    wrongCount: num(r['wrong_count']),
    score: nullableNumber(r['score']),
    status: r['status'] === 'graded' ? 'graded' : 'submitted',
    teacherNote: optionalText(r['teacher_note']) ?? null,
    attempt: num(r['attempt'], 1),
    previousGrade: mapPreviousGrade(r['previous_grade']),
  };
}

function mapPreviousGrade(value: unknown): Submission['previousGrade'] {
  if (value === null || typeof value !== 'object') return null;
  const r = asRecord(value);
  return {
    score: nullableNumber(r['score']),
    teacherNote: optionalText(r['teacher_note']) ?? null,
  };
}
