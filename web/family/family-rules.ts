/** Figures the parent and coach screens add to a weekly report. */
import { FIXED_ENGLISH, dateStyle, formatDay } from '../core/dates';
import { LinkedLearner, TopicScore, WeeklyReport } from './family-api';

/** A learner paired with their report, or with none when it could not be loaded. */
export interface LearnerWeek {
  learner: LinkedLearner;
  report: WeeklyReport | null;
}

export type CoachState = 'ok' | 'low' | 'idle';

/** Below this mean mastery a practising learner counts as struggling. */
export const LOW_MASTERY = 0.5;

/** Inactive without answers; struggling below half mastery (unknown mastery counts as 0). */
export function coachState(report: WeeklyReport | null): CoachState {
  if (!report || report.attempts === 0) return 'idle';
  return (report.masteryAvg ?? 0) < LOW_MASTERY ? 'low' : 'ok';
}

/** Topic chips of a dashboard card: the first six. */
export const CARD_TOPICS = 6;

/** Lessons attended out of those held, or null where none are recorded. */
export function attendance(report: WeeklyReport): { present: number; total: number } | null {
  const { attendancePresent: present, attendanceAbsent: absent } = report;
  return present === null || absent === null ? null : { present, total: present + absent };
}

export function cardTopics(report: WeeklyReport): TopicScore[] {
  return report.topicsImproved.slice(0, CARD_TOPICS);
}

export interface CoachSummary {
  learners: number;
  active: number;
  needAttention: number;
}

export function coachSummary(rows: readonly LearnerWeek[]): CoachSummary {
  return {
    learners: rows.length,
    active: rows.filter((row) => (row.report?.attempts ?? 0) > 0).length,
    needAttention: rows.filter((row) => coachState(row.report) !== 'ok').length,
  };
}

/** Loads every learner's report in parallel; a failing one becomes none. */
export async function withReports(
  learners: readonly LinkedLearner[],
  weekly: (id: string) => Promise<WeeklyReport>,
): Promise<LearnerWeek[]> {
  return Promise.all(
    learners.map((learner) =>
      weekly(learner.childId).then(
        (report) => ({ learner, report }),
        () => ({ learner, report: null }),
      ),
    ),
  );
}

/** "3 – 9 Mar 2026": the report's period in English month abbreviations. */
export function periodLabel(from: string, to: string): string {
  const start = formatDay(from, FIXED_ENGLISH, dateStyle('short'));
  return `${start} – ${formatDay(to, FIXED_ENGLISH, dateStyle('long'))}`;
}
