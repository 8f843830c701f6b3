/** The lobby's figures: greeting, today's tiles, the streak strip and the level ring. */
import { asRecord, parseTime, text } from '../../core/backend';
import type { AssignmentRecord } from '../assignments/assignment-store-rules';
import type { RetentionItem } from '../shared/book';

/** The first word of a display name; empty when there is none. */
export function firstName(displayName: string | null | undefined): string {
  return (displayName ?? '').trim().split(' ')[0] ?? '';
}

/** Minutes of study shown for today's XP, at most 90. */
export function studyMinutes(todayXP: number): number {
  return Math.min(90, Math.round(todayXP * 0.3));
}

export interface Note {
  key: string;
  params: Record<string, number>;
}

/** The closing line of the day's summary. */
export function todayNote(todayXP: number, goalShare: number, dailyGoal: number): Note {
  if (todayXP === 0) return { key: 'student.lobby.todayNone', params: { goal: dailyGoal } };
  if (goalShare >= 1) return { key: 'student.lobby.todayDone', params: {} };
  return { key: 'student.lobby.todayLeft', params: { left: dailyGoal - todayXP } };
}

export interface StreakCell {
  /** Noon of the cell's local day, in milliseconds. */
  at: number;
  active: boolean;
  /** Drives the cell's colour: 3 when active, 0 when idle. */
  level: 0 | 3;
}

export const STRIP_DAYS = 30;

/** The 30 days up to today, oldest first; the last `streakDays` of them are active. */
export function streakCells(now: number, streakDays: number): StreakCell[] {
  const today = new Date(now);
  return Array.from({ length: STRIP_DAYS }, (_, index) => {
    const back = STRIP_DAYS - 1 - index;
    const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() - back, 12);
    const active = back < streakDays;
    return { at: day.getTime(), active, level: active ? 3 : 0 };
  });
}

/** Stroke length of the level ring (radius 26). */
export const RING_LENGTH = 163.4;

/** The ring's dash offset for a share (0…1) of the level. */
export function ringOffset(share: number): number {
  return RING_LENGTH * (1 - Math.min(1, Math.max(0, share)));
}

/** Review counts from the backend's retention list: items due by now, and all items. */
export function reviewCounts(
  items: readonly RetentionItem[],
  now: number,
): { due: number; open: number } {
  const due = items.filter((item) => parseTime(item.nextReviewAt) <= now).length;
  return { due, open: items.length };
}

/**
 * The assignments still waiting for the learner: those not handed in yet. A
 * handed-in or graded assignment waits only for the teacher, whatever its
 * status. `submissions` are the backend's records of `GET /me/submissions`.
 */
export function waitingAssignments(
  mine: readonly AssignmentRecord[],
  submissions: readonly unknown[],
): AssignmentRecord[] {
  const handedIn = new Set(submissions.map((sub) => text(asRecord(sub)['assignment_id'])));
  return mine.filter((assignment) => !handedIn.has(assignment.id));
}
