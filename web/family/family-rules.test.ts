import { describe, expect, it } from 'vitest';

import { WeeklyReport } from './family-api';
import {
  LearnerWeek,
  attendance,
  cardTopics,
  coachState,
  coachSummary,
  periodLabel,
  withReports,
} from './family-rules';

function report(over: Partial<WeeklyReport> = {}): WeeklyReport {
  return {
    from: '2026-03-03',
    to: '2026-03-09',
    attempts: 10,
    masteryAvg: 0.8,
    retentionOpen: 2,
    homeworkHandedIn: 3,
    submissionsSubmitted: 1,
    submissionsGraded: 2,
    attendancePresent: null,
    attendanceAbsent: null,
    topicsImproved: [],
    activeMinutes: 12,
    activeDays: 3,
    streakDays: 2,
    ...over,
  };
}

describe('coach status', () => {
  it.each([
    ['no report', null, 'idle'],
    ['no answers', report({ attempts: 0, masteryAvg: 0.9 }), 'idle'],
    ['exactly half', report({ masteryAvg: 0.5 }), 'ok'],
    ['just below half', report({ masteryAvg: 0.49 }), 'low'],
    ['unknown mastery with answers', report({ masteryAvg: null }), 'low'],
    ['good week', report({ masteryAvg: 0.93 }), 'ok'],
  ] as const)('%s → %s', (_name, r, state) => {
    expect(coachState(r)).toBe(state);
  });

  it('counts inactive learners as needing attention, not as active', () => {
    const learner = { childId: 'a', displayName: 'A' };
    const rows: LearnerWeek[] = [
      { learner, report: report() },
      { learner, report: report({ attempts: 0 }) },
      { learner, report: report({ masteryAvg: 0.2 }) },
      { learner, report: null },
    ];
    expect(coachSummary(rows)).toEqual({ learners: 4, active: 2, needAttention: 3 });
  });
});

describe('weekly sums and percentages', () => {
  it('shows six topic chips', () => {
    const topics = Array.from({ length: 8 }, (_, i) => ({ topic: `T${i}`, avgScore: 0.5 }));
    expect(cardTopics(report({ topicsImproved: topics })).map((t) => t.topic)).toEqual([
      'T0',
      'T1',
      'T2',
      'T3',
      'T4',
      'T5',
    ]);
  });

  it('writes the period with English month names across a year end', () => {
    expect(periodLabel('2026-12-28', '2027-01-03')).toBe('28 Dec – 3 Jan 2027');
  });

  it('keeps learners in order and turns a failing report into none', async () => {
    const learners = [
      { childId: 'a', displayName: 'A' },
      { childId: 'b', displayName: 'B' },
    ];
    const rows = await withReports(learners, (id) =>
      id === 'a' ? Promise.reject(new Error('down')) : Promise.resolve(report()),
    );
    expect(rows.map((row) => [row.learner.childId, row.report === null])).toEqual([
      ['a', true],
      ['b', false],
    ]);
  });
});

describe('attendance', () => {
  it('is shown only where lessons are recorded', () => {
    expect(attendance(report())).toBeNull();
    expect(attendance(report({ attendancePresent: 0, attendanceAbsent: 0 }))).toEqual({
      present: 0,
      total: 0,
    });
    expect(attendance(report({ attendancePresent: 4, attendanceAbsent: 1 }))).toEqual({
      present: 4,
      total: 5,
    });
  });
});
