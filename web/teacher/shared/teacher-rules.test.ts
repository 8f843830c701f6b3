import { LearnerProgressRow, mapProgressRow, mapStats, mapSubmission } from './teacher-records';
import {
  activeThisWeek,
  averageScore,
  candidates,
  classAccuracy,
  countText,
  deadlineIso,
  defaultDeadline,
  isLowAccuracy,
  needsSupport,
  relativeAge,
  rowAccuracy,
} from './teacher-rules';

const row = (id: string, answered: number, correct: number, lastAt: string | null = null) =>
  ({
    learnerId: id,
    displayName: id.toUpperCase(),
    answered,
    correct,
    avgMastery: null,
    openReviews: 0,
    lastAt,
  }) satisfies LearnerProgressRow;

const NOW = Date.parse('2026-03-10T12:00:00Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const HOUR = 3_600_000;
const DAY = 24 * HOUR;

describe('class figures', () => {
  it('derive accuracy from answer counts, halves up, and nothing from nobody answering', () => {
    expect(classAccuracy([row('a', 3, 1), row('b', 5, 4), row('c', 0, 0)])).toBe(63); // 5/8 = 62.5
    expect(classAccuracy([row('a', 0, 0)])).toBeNull();
    expect(classAccuracy([])).toBeNull();
    expect(rowAccuracy(row('a', 0, 0))).toBeNull();
    expect(rowAccuracy(row('a', 3, 2))).toBe(67);
  });

  it('draw the accuracy bar as a warning below half right only', () => {
    expect(isLowAccuracy(row('a', 2, 1))).toBe(false); // exactly 50 %
    expect(isLowAccuracy(row('a', 100, 49))).toBe(true);
    expect(isLowAccuracy(row('a', 0, 0))).toBe(false);
  });

  it('fall back to a dash when the backend gave no figure', () => {
    expect([countText(null), countText(undefined), countText(0), countText(4)]).toEqual([
      '—',
      '—',
      '0',
      '4',
    ]);
    // A missing or mistyped field is a missing figure, not a zero.
    expect(mapStats({ class_id: 'c1' })).toEqual({
      classId: 'c1',
      avgMastery: null,
      pendingSubmissions: null,
    });
    expect(mapProgressRow({ learner_id: 'l', avg_mastery: '0.5', last_at: '' })).toMatchObject({
      avgMastery: null,
      lastAt: null,
      answered: 0,
    });
  });

  it('offer only school learners not yet in the class, in the school order', () => {
    const school = ['z', 'a', 'm'].map((id) => ({ id, displayName: id }));
    expect(candidates(school, [row('a', 0, 0)]).map((l) => l.id)).toEqual(['z', 'm']);
    expect(
      candidates(
        school,
        ['z', 'a', 'm'].map((id) => row(id, 0, 0)),
      ),
    ).toEqual([]);
  });
});

describe('relative age', () => {
  it.each([
    ['under a minute', ago(20_000), 'time.minAgo', 1],
    ['in the future', ago(-5 * HOUR), 'time.minAgo', 1],
    ['59 minutes', ago(59 * 60_000), 'time.minAgo', 59],
    ['90 minutes (1.5 rounds up)', ago(90 * 60_000), 'time.hAgo', 2],
    ['23 hours', ago(23 * HOUR), 'time.hAgo', 23],
    ['36 hours', ago(36 * HOUR), 'time.dAgo', 2],
  ])('%s', (_, at, key, n) => {
    expect(relativeAge(at, NOW)).toEqual({ key, n });
  });
});

describe('deadlines', () => {
  it('default to a week ahead at 23:59 local time, in the input format', () => {
    const base = new Date(2026, 0, 28, 9, 30).getTime(); // 28 January, local
    expect(defaultDeadline(base)).toBe('2026-02-04T23:59');
  });

  it('go to the backend as UTC with milliseconds', () => {
    const local = '2026-02-04T23:59';
    expect(deadlineIso(local)).toBe(new Date(2026, 1, 4, 23, 59).toISOString());
    expect(deadlineIso(local)).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:00\.000Z$/);
    expect(deadlineIso('')).toBe('');
  });
});

describe('grades', () => {
  it('average every listed score, a missing one counting 0', () => {
    expect(averageScore([{ score: 70 }, { score: 80 }, { score: null }])).toBe(50);
    expect(averageScore([{ score: 70 }, { score: 81 }])).toBe(76); // 75.5 rounds up
    expect(averageScore([])).toBeNull();
  });

  it('read a submission with defaults', () => {
    expect(mapSubmission({ id: 's', status: 'odd', score: null })).toMatchObject({
      status: 'submitted',
      score: null,
      learnerName: null,
      teacherNote: null,
    });
  });
});

describe('weekly report', () => {
  it('counts learners active in the last seven days, the boundary included', () => {
    const rows = [
      row('exact', 1, 1, ago(7 * DAY)),
      row('late', 1, 1, ago(8 * DAY)),
      row('never', 0, 0, null),
      row('today', 1, 1, ago(HOUR)),
    ];
    expect(activeThisWeek(rows, NOW)).toBe(2);
  });

  it('lists learners below half right after at least three answers, at most six', () => {
    expect(needsSupport([row('two-wrong', 2, 0)])).toEqual([]);
    expect(needsSupport([row('third', 3, 1)]).map((r) => r.learnerId)).toEqual(['third']);
    expect(needsSupport([row('half', 4, 2)])).toEqual([]);
    const eight = Array.from({ length: 8 }, (_, i) => row(`l${i}`, 5, 1));
    expect(needsSupport(eight).map((r) => r.learnerId)).toEqual([
      'l0',
      'l1',
      'l2',
      'l3',
      'l4',
      'l5',
    ]);
  });
});
