import { RetentionItem } from '../shared/book';
import {
  firstName,
  reviewCounts,
  ringOffset,
  streakCells,
  studyMinutes,
  todayNote,
  waitingAssignments,
} from './lobby-rules';
import { AssignmentRecord } from '../assignments/assignment-store-rules';

describe('lobby figures', () => {
  it.each([
    [0, 0],
    [10, 3],
    [298, 89],
    [299, 90],
    [1000, 90],
  ])('shows %d XP as %d study minutes', (xp, minutes) => {
    expect(studyMinutes(xp)).toBe(minutes);
  });

  it('picks the closing note by today’s XP and goal', () => {
    expect(todayNote(0, 0, 50)).toEqual({ key: 'student.lobby.todayNone', params: { goal: 50 } });
    expect(todayNote(60, 1, 50)).toEqual({ key: 'student.lobby.todayDone', params: {} });
    expect(todayNote(20, 0.4, 50)).toEqual({
      key: 'student.lobby.todayLeft',
      params: { left: 30 },
    });
  });

  it('greets by the first word of the display name', () => {
    expect(firstName('Ada Lovelace King')).toBe('Ada');
    expect(firstName('')).toBe('');
    expect(firstName(undefined)).toBe('');
  });

  it('lights the last cells of the 30-day strip for the streak, today last', () => {
    const now = new Date(2026, 2, 10, 9).getTime();
    const cells = streakCells(now, 3);
    expect(cells).toHaveLength(30);
    expect(cells.map((cell) => cell.level).join('')).toBe('0'.repeat(27) + '333');
    expect(new Date(cells[29].at).getDate()).toBe(10);
    expect(new Date(cells[0].at).getMonth()).toBe(1);
    expect(new Date(cells[0].at).getDate()).toBe(9);
    expect(streakCells(now, 0).some((cell) => cell.active)).toBe(false);
  });

  it('fills the level ring by the share of the level', () => {
    expect(ringOffset(0)).toBeCloseTo(163.4);
    expect(ringOffset(0.5)).toBeCloseTo(81.7);
    expect(ringOffset(1)).toBe(0);
  });

  it('counts due review items by time and all items as open', () => {
    const item = (nextReviewAt: string) => ({ nextReviewAt }) as RetentionItem;
    const now = Date.parse('2026-03-10T12:00:00Z');
    const items = [
      item('2026-03-10T11:00:00Z'),
      item('2026-03-10T12:00:00Z'),
      item('2026-03-11T12:00:00Z'),
    ];
    expect(reviewCounts(items, now)).toEqual({ due: 2, open: 3 });
    expect(reviewCounts([items[2]], now)).toEqual({ due: 0, open: 1 });
  });
});

describe('waiting assignments', () => {
  const mine = ['open', 'handed', 'graded', 'again'].map(
    (id) => ({ id, title: id }) as AssignmentRecord,
  );
  it.each([
    ['none handed in: all wait', [], ['open', 'handed', 'graded', 'again']],
    [
      'handed in, graded, or graded and handed in again: none of those wait',
      [
        { assignment_id: 'handed', status: 'submitted' },
        { assignment_id: 'graded', status: 'graded' },
        { assignment_id: 'again', status: 'submitted', previous_grade: { score: 90 } },
      ],
      ['open'],
    ],
    [
      'hand-ins of other assignments change nothing',
      [{ assignment_id: 'x' }],
      ['open', 'handed', 'graded', 'again'],
    ],
  ])('%s', (_, submissions, waiting) => {
    expect(waitingAssignments(mine, submissions).map((a) => a.id)).toEqual(waiting);
  });
});
