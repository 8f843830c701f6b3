import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n, tCompact } from '../../core/testing';
import { AssignmentRecord } from './assignment-store-rules';
import { AnswerRecord, Book } from '../shared/book';
import { MySubmission } from './student-assignments-rules';
import StudentAssignmentsPage from './student-assignments.page';
import { quizItemsOf } from '../shared/study-rules';
import { StudyService } from '../shared/study.service';
import { SubmissionsService } from './submissions.service';
import { answerRecord, smallBook } from '../shared/testing';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const DAY = 86_400_000;
const iso = (ms: number) => new Date(ms).toISOString();

const book = smallBook();

const assignment = (id: string, patch: Partial<AssignmentRecord> = {}): AssignmentRecord => ({
  id,
  tenantId: 't',
  bookId: 'b1',
  pageIds: [],
  teacherId: 'teacher',
  teacherName: '',
  title: `Work ${id}`,
  dueAt: iso(NOW + DAY),
  createdAt: iso(NOW - DAY),
  learnerIds: [],
  ...patch,
});

const answer = (componentId: string, correct: boolean) =>
  answerRecord(componentId, correct, iso(NOW));

interface Options {
  backend?: boolean;
  assignments?: () => Promise<AssignmentRecord[]>;
  mine?: () => Promise<MySubmission[]>;
  answers?: () => Promise<AnswerRecord[]>;
  handIn?: (id: string) => Promise<void>;
  book?: (id: string) => Promise<Book>;
  /** The learner's answer to the confirmation dialog. */
  confirm?: boolean;
}

const submission = (assignmentId: string, patch: Partial<MySubmission> = {}): MySubmission => ({
  assignmentId,
  score: 100,
  status: 'submitted',
  rightCount: 1,
  wrongCount: 0,
  attempt: 1,
  previousGrade: null,
  ...patch,
});

async function render(options: Options = {}) {
  const api = {
    assignments: vi.fn(options.assignments ?? (async () => [])),
    mine: vi.fn(options.mine ?? (async () => [])),
    handIn: vi.fn(options.handIn ?? (async () => undefined)),
  };
  const win = { confirm: vi.fn(() => options.confirm ?? true) };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: CLOCK, useValue: () => NOW },
      {
        provide: AuthService,
        useValue: { user: signal({ id: 'u1' }), backendBacked: signal(options.backend ?? true) },
      },
      {
        provide: StudyService,
        useValue: {
          answers: options.answers ?? (async () => []),
          book: options.book ?? (async () => book),
          quizzesOf: quizItemsOf,
        },
      },
      { provide: SubmissionsService, useValue: api },
      { provide: WINDOW, useValue: win },
      { provide: I18nService, useValue: fakeI18n(tCompact) },
    ],
  });
  const fixture = TestBed.createComponent(StudentAssignmentsPage);
  const settle = async () => {
    fixture.detectChanges();
    await fixture.whenStable();
    fixture.detectChanges();
  };
  await settle();
  const el = fixture.nativeElement as HTMLElement;
  const card = (id: string) =>
    el.querySelector<HTMLElement>(`[data-testid=assignment][data-id="${id}"]`);
  const inCard = (id: string, testId: string) =>
    card(id)?.querySelector<HTMLElement>(`[data-testid=${testId}]`) ?? null;
  return { el, api, win, settle, card, inCard };
}

describe('StudentAssignmentsPage', () => {
  it('shows progress, results and the right actions on each card', async () => {
    const { el, inCard, card } = await render({
      assignments: async () => [
        assignment('done-late', { dueAt: iso(NOW - DAY), pageIds: ['p2', 'p1'] }),
        assignment('open-late', { dueAt: iso(NOW - DAY), description: 'Read carefully' }),
        assignment('fresh', { pageIds: ['p2'] }),
      ],
      mine: async () => [
        submission('done-late', {
          score: 67,
          status: 'graded',
          rightCount: 2,
          wrongCount: 1,
          teacherNote: 'Nice',
        }),
      ],
      answers: async () => [answer('q1', true), answer('q2', false)],
    });
    const order = [...el.querySelectorAll('[data-testid=assignment]')].map((c) =>
      c.getAttribute('data-id'),
    );
    expect(order).toEqual(['open-late', 'fresh', 'done-late']);

    // Handed in and late: the result, but no hand-in button.
    expect(inCard('done-late', 'score')?.textContent).toBe('67%');
    expect(inCard('done-late', 'result')?.textContent).toContain('student.assignments.graded');
    expect(inCard('done-late', 'result')?.textContent).toContain('✓ 2 ✗ 1');
    expect(inCard('done-late', 'teacher-note')?.textContent).toBe('“Nice”');
    expect(inCard('done-late', 'hand-in')).toBeNull();
    expect(inCard('done-late', 'due')?.classList.contains('overdue')).toBe(false);
    expect(inCard('done-late', 'open-book')?.getAttribute('href')).toBe('/study/book/b1?page=p2');
    expect(card('done-late')?.classList.contains('handed-in')).toBe(true);

    // Late but open: due date in the error colour, can still be handed in; a wrong answer counts.
    expect(inCard('open-late', 'due')?.classList.contains('overdue')).toBe(true);
    expect(inCard('open-late', 'answered')?.textContent).toContain(
      '{"done":2,"total":3,"count":3}',
    );
    expect(inCard('open-late', 'hand-in')?.hasAttribute('disabled')).toBe(false);
    expect(inCard('open-late', 'open-book')?.textContent).toContain('action.continue');
    expect(inCard('open-late', 'open-book')?.getAttribute('href')).toBe('/study/book/b1');
    expect(card('open-late')?.textContent).toContain('Read carefully');

    // Nothing answered on its pages: start, and hand-in disabled.
    expect(inCard('fresh', 'open-book')?.textContent).toContain('student.assignments.start');
    expect(inCard('fresh', 'hand-in')?.hasAttribute('disabled')).toBe(true);
    expect(inCard('fresh', 'result')).toBeNull();
  });

  it('shows a failed hand-in on that card only and keeps the list', async () => {
    const page = await render({
      assignments: async () => [assignment('a1'), assignment('a2')],
      answers: async () => [answer('q1', true)],
      handIn: async () => Promise.reject({ status: 400, code: 'nothing_answered' }),
    });
    page.inCard('a2', 'hand-in')?.click();
    await page.settle();
    expect(page.api.handIn).toHaveBeenCalledWith('a2');
    expect(page.inCard('a2', 'hand-in-failed')?.textContent).toContain(
      'student.assignments.submitFailed',
    );
    expect(page.inCard('a1', 'hand-in-failed')).toBeNull();
    expect(page.el.querySelectorAll('[data-testid=assignment]')).toHaveLength(2);
    expect(page.inCard('a2', 'hand-in')?.hasAttribute('disabled')).toBe(false);
    expect(page.api.assignments).toHaveBeenCalledTimes(1);
  });

  it('disables the button while handing in and reloads the list after success', async () => {
    const reply = deferred<void>();
    let handedIn = false;
    const page = await render({
      assignments: async () => [assignment('a1')],
      mine: async () => (handedIn ? [submission('a1')] : []),
      answers: async () => [answer('q3', true)],
      handIn: () => reply.promise,
    });
    page.inCard('a1', 'hand-in')?.click();
    page.settle();
    expect(page.inCard('a1', 'hand-in')?.hasAttribute('disabled')).toBe(true);
    handedIn = true;
    reply.resolve();
    await page.settle();
    expect(page.api.assignments).toHaveBeenCalledTimes(2);
    expect(page.inCard('a1', 'score')?.textContent).toBe('100%');
    expect(page.inCard('a1', 'result')?.textContent).toContain('student.assignments.submitted');
    expect(page.inCard('a1', 'hand-in')?.textContent).toContain('student.assignments.resubmit');
    expect(page.inCard('a1', 'hand-in')?.hasAttribute('disabled')).toBe(false);
    // Nothing was graded yet: handing in again asks nothing.
    expect(page.win.confirm).not.toHaveBeenCalled();
  });

  it.each([
    [false, 0],
    [true, 1],
  ])(
    'asks before handing in again after a grade (answer %s: %i hand-ins)',
    async (confirm, calls) => {
      const graded = submission('a1', { status: 'graded', score: 90, teacherNote: 'Well done' });
      const page = await render({
        assignments: async () => [assignment('a1')],
        mine: async () => [graded],
        answers: async () => [answer('q1', true)],
        confirm,
      });
      page.inCard('a1', 'hand-in')?.click();
      await page.settle();
      expect(page.win.confirm).toHaveBeenCalledWith('student.assignments.confirmResubmit');
      expect(page.api.handIn).toHaveBeenCalledTimes(calls);
    },
  );

  it('keeps showing the earlier grade and note while the new hand-in waits', async () => {
    const { inCard } = await render({
      assignments: async () => [assignment('a1')],
      mine: async () => [
        submission('a1', {
          score: 75,
          attempt: 2,
          previousGrade: { attempt: 1, score: 90, teacherNote: 'Well done' },
        }),
      ],
      answers: async () => [answer('q1', true)],
    });
    expect(inCard('a1', 'result')?.textContent).toContain('student.assignments.resubmitted');
    expect(inCard('a1', 'earlier-score')?.textContent).toBe('90%');
    expect(inCard('a1', 'earlier-note')?.textContent).toBe('“Well done”');
  });

  it('shows a card without progress or link when its book does not load, and no results without submissions', async () => {
    const { inCard } = await render({
      assignments: async () => [assignment('a1')],
      mine: async () => Promise.reject({ status: 500 }),
      answers: async () => Promise.reject({ status: 500 }),
      book: async () => Promise.reject({ status: 404 }),
    });
    expect(inCard('a1', 'answered')).toBeNull();
    expect(inCard('a1', 'open-book')).toBeNull();
    expect(inCard('a1', 'result')).toBeNull();
    expect(inCard('a1', 'hand-in')?.hasAttribute('disabled')).toBe(true);
  });

  it.each([
    ['without a backend session', { backend: false }],
    ['when the assignment list fails', { assignments: async () => Promise.reject({ status: 0 }) }],
  ])('shows the empty box %s', async (_, options: Options) => {
    const { el, api } = await render(options);
    expect(el.querySelector('[data-testid=no-assignments]')).not.toBeNull();
    if (options.backend === false) expect(api.assignments).not.toHaveBeenCalled();
  });
});
