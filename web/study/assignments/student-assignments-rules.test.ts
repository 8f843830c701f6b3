import { AssignmentRecord } from './assignment-store-rules';
import {
  AssignmentRow,
  MySubmission,
  assignmentRow,
  canHandIn,
  dueLabel,
  isLate,
  latestGrade,
  mapSubmission,
  offersHandIn,
  sortRows,
} from './student-assignments-rules';
import { quizItemsOf } from '../shared/study-rules';
import { pageOf, smallBook } from '../shared/testing';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const DAY = 86_400_000;
const iso = (ms: number) => new Date(ms).toISOString();

/** The small book with a third page that holds no question. */
const book = smallBook();
book.chapters[0].pages.push(pageOf('p3', 3, [{ id: 't', kind: 'rich-text', payload: {} }]));
const questions = quizItemsOf(book);

const assignment = (patch: Partial<AssignmentRecord> = {}): AssignmentRecord => ({
  id: 'a1',
  tenantId: 't',
  bookId: 'b1',
  pageIds: [],
  teacherId: 'teacher',
  teacherName: '',
  title: 'Homework',
  dueAt: iso(NOW + DAY),
  createdAt: iso(NOW - DAY),
  learnerIds: [],
  ...patch,
});

const submission = (assignmentId: string): MySubmission => ({
  assignmentId,
  score: 80,
  status: 'submitted',
  rightCount: 4,
  wrongCount: 1,
  attempt: 1,
  previousGrade: null,
});

describe('assignment rows', () => {
  it('counts every question of the book when no pages are named', () => {
    const row = assignmentRow(assignment(), book, questions, new Set(['q3']), []);
    expect(row).toMatchObject({ total: 3, answered: 1, sub: null, firstPage: null });
  });

  it('counts only the named pages and opens the first of them', () => {
    const row = assignmentRow(
      assignment({ pageIds: ['p2', 'p1', 'p9'] }),
      book,
      questions,
      new Set(['q1', 'q3', 'elsewhere']),
      [submission('other'), submission('a1')],
    );
    expect(row).toMatchObject({ total: 3, answered: 2, firstPage: 'p2' });
    expect(row.sub?.assignmentId).toBe('a1');
  });

  it('has no questions, and cannot be handed in, when the book is missing', () => {
    const row = assignmentRow(assignment(), null, [], new Set(['q1']), []);
    expect(row).toMatchObject({ total: 0, answered: 0, book: null });
    expect(canHandIn(row, '')).toBe(false);
  });

  it('lets a wrongly answered question count as answered, enabling hand-in', () => {
    // Which answer was given does not matter: any record for the id counts.
    const row = assignmentRow(
      assignment({ pageIds: ['p2'] }),
      book,
      questions,
      new Set(['q3']),
      [],
    );
    expect(row.answered).toBe(1);
    expect(canHandIn(row, '')).toBe(true);
    expect(canHandIn(row, 'a1')).toBe(false);
    expect(canHandIn(row, 'a2')).toBe(true);
  });
});

describe('order and hand-in rules', () => {
  const row = (id: string, dueAt: string, handedIn: boolean): AssignmentRow => ({
    a: assignment({ id, dueAt }),
    book,
    total: 1,
    answered: 1,
    sub: handedIn ? submission(id) : null,
    firstPage: null,
  });

  it('puts open work first, earliest due first, handed-in work last', () => {
    const rows = [
      row('handed-in-yesterday', iso(NOW - DAY), true),
      row('next-week', iso(NOW + 7 * DAY), false),
      row('no-date', 'soon', false),
      row('tomorrow', iso(NOW + DAY), false),
    ];
    expect(sortRows(rows).map((r) => r.a.id)).toEqual([
      'tomorrow',
      'next-week',
      'no-date',
      'handed-in-yesterday',
    ]);
  });

  it.each([
    ['open, not late', iso(NOW + DAY), false, false, true],
    ['open, late', iso(NOW - DAY), false, true, true],
    ['handed in, not late', iso(NOW + DAY), true, false, true],
    ['handed in, late', iso(NOW - DAY), true, true, false],
    ['unreadable due date', '', true, false, true],
  ])('%s: late %s, offers hand-in %s', (_, dueAt, handedIn, late, offers) => {
    const r = row('a', dueAt as string, handedIn as boolean);
    expect(isLate(r, NOW)).toBe(late);
    expect(offersHandIn(r, NOW)).toBe(offers);
  });
});

describe('records and labels', () => {
  it('reads a submission with defaults', () => {
    expect(
      mapSubmission({
        assignment_id: 7,
        score: '85',
        status: 'graded',
        right_count: 5,
        wrong_count: 1,
        teacher_note: 'Well done',
        attempt: 2,
        previous_grade: { attempt: 1, score: 60, teacher_note: null },
      }),
    ).toEqual({
      assignmentId: '7',
      score: 85,
      status: 'graded',
      rightCount: 5,
      wrongCount: 1,
      teacherNote: 'Well done',
      attempt: 2,
      previousGrade: { attempt: 1, score: 60, teacherNote: undefined },
    });
    expect(mapSubmission(null)).toEqual({
      assignmentId: '',
      score: 0,
      status: '',
      rightCount: 0,
      wrongCount: 0,
      teacherNote: undefined,
      attempt: 1,
      previousGrade: null,
    });
  });

  it.each([
    ['nothing handed in', null, null],
    ['a grade waiting for nobody', { status: 'graded', score: 90 }, 90],
    ['a new hand-in keeps the earlier grade', { previousGrade: { attempt: 1, score: 90 } }, 90],
    ['handed in, not graded yet', {}, null],
  ])('the grade to keep showing: %s', (_, patch, score) => {
    const sub = patch === null ? null : { ...submission('a1'), ...patch };
    expect(latestGrade(sub)?.score ?? null).toBe(score);
  });

  it('shows a due time with day, month, hours and minutes, or a dash', () => {
    const label = dueLabel('2026-03-12T15:30:00', 'en');
    expect(label).toMatch(/12/);
    expect(label).toMatch(/Mar/);
    expect(label).toMatch(/3[:.]30|15[:.]30/);
    expect(dueLabel('', 'en')).toBe('—');
  });
});
