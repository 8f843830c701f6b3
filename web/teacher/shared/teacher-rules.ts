/** The teaching screens' rules: figures, who still can join, ages, deadlines and reports. */
import { errorKey } from '../../core/api-errors';
import { parseTime } from '../../core/backend';
import { percent } from '../../core/numbers';
import { LearnerProgressRow, SchoolLearner, Submission } from './teacher-records';

const MINUTE = 60_000;
const DAY = 86_400_000;
const WEEK = 7 * DAY;

/** A count, or an em dash when the backend did not give one. */
export function countText(count: number | null | undefined): string {
  return count === null || count === undefined ? '—' : String(count);
}

/** Right answers over all answers of the rows in whole percent; null when nobody answered. */
export function classAccuracy(rows: readonly LearnerProgressRow[]): number | null {
  let answered = 0;
  let correct = 0;
  for (const row of rows) {
    answered += row.answered;
    correct += row.correct;
  }
  return answered === 0 ? null : percent(correct, answered);
}

/** A learner's accuracy in whole percent; null before a first answer. */
export function rowAccuracy(row: Pick<LearnerProgressRow, 'answered' | 'correct'>): number | null {
  return row.answered > 0 ? percent(row.correct, row.answered) : null;
}

/** Below half right the accuracy bar is drawn as a warning. */
export function isLowAccuracy(row: Pick<LearnerProgressRow, 'answered' | 'correct'>): boolean {
  return row.answered > 0 && row.correct / row.answered < 0.5;
}

/** Learners of the school who are not in the class yet, in the school's order. */
export function candidates(
  school: readonly SchoolLearner[],
  members: readonly LearnerProgressRow[],
): SchoolLearner[] {
  const inClass = new Set(members.map((row) => row.learnerId));
  return school.filter((learner) => !inClass.has(learner.id));
}

/** How long ago a time was, as a translation key and its count. */
export interface RelativeAge {
  key: 'time.minAgo' | 'time.hAgo' | 'time.dAgo';
  n: number;
}

export function relativeAge(at: string, now: number): RelativeAge {
  const minutes = Math.round((now - parseTime(at)) / MINUTE);
  if (!(minutes >= 60)) return { key: 'time.minAgo', n: Math.max(1, minutes || 0) };
  if (minutes < 1440) return { key: 'time.hAgo', n: Math.round(minutes / 60) };
  return { key: 'time.dAgo', n: Math.round(minutes / 1440) };
}

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

/** A moment as the local date-and-time input's value, YYYY-MM-DDTHH:mm. */
export function localInputValue(date: Date): string {
  return (
    `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}` +
    `T${pad(date.getHours())}:${pad(date.getMinutes())}`
  );
}

/** A week from now at 23:59 local time, as the date-and-time input's value. */
export function defaultDeadline(now: number): string {
  const date = new Date(now + WEEK);
  date.setHours(23, 59, 0, 0);
  return localInputValue(date);
}

/** The input's local date and time as an ISO-8601 UTC time; empty when it cannot be read. */
export function deadlineIso(local: string): string {
  const time = new Date(local).getTime();
  return Number.isNaN(time) ? '' : new Date(time).toISOString();
}

/** Mean score of the submissions in whole percent, a missing score counting 0; null for none. */
export function averageScore(subs: readonly Pick<Submission, 'score'>[]): number | null {
  if (subs.length === 0) return null;
  const sum = subs.reduce((total, sub) => total + (sub.score ?? 0), 0);
  return Math.round(sum / subs.length);
}

/** Submissions waiting for a grade. */
export function pendingCount(subs: readonly Pick<Submission, 'status'>[]): number {
  return subs.filter((sub) => sub.status === 'submitted').length;
}

/** Learners with activity in the seven days up to now (the boundary included). */
export function activeThisWeek(rows: readonly LearnerProgressRow[], now: number): number {
  return rows.filter((row) => row.lastAt !== null && parseTime(row.lastAt) >= now - WEEK).length;
}

/** Learners with at least 3 answers of which fewer than half are right; the first 6. */
export function needsSupport(rows: readonly LearnerProgressRow[]): LearnerProgressRow[] {
  return rows.filter((row) => row.answered >= 3 && row.correct / row.answered < 0.5).slice(0, 6);
}

/** Why creating or grading work failed: the backend's reason where it gave one. */
export function teacherFormErrorKey(error: unknown): string {
  return errorKey(error, { network: 'editor.actionFailed', unknown: 'editor.actionFailed' });
}
