import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { ActivatedRoute, convertToParamMap, provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n } from '../../core/testing';
import { AnswerRecord, Enrollment } from '../shared/book';
import { renderPracticePage } from './testing';
import SmartTestPage from './smart-test.page';
import { StudyService } from '../shared/study.service';
import {
  ANSWERED_AT,
  answerRecord,
  bookLoader,
  bookOf,
  chapterOf,
  enrollment,
  pageOf,
  question,
  studyReading,
} from '../shared/testing';

/** A book of one chapter and one page holding the given questions. */
const bookWith = (id: string, questions: string[]) =>
  bookOf(
    [
      chapterOf(`${id}-c1`, 1, 'Chapter', [
        pageOf(
          `${id}-p1`,
          1,
          questions.map((q) => question(q, q)),
        ),
      ]),
    ],
    id,
    id,
  );
const books = [bookWith('b1', []), bookWith('b2', ['q1', 'q2', 'q3', 'q4'])];
const enrolled = (bookId: string) => enrollment(bookId, `Title ${bookId}`);
const answer = (componentId: string, correct: boolean) =>
  answerRecord(componentId, correct, ANSWERED_AT, 'b2');

interface Options {
  backend?: boolean;
  query?: Record<string, string>;
  enrollments?: () => Promise<Enrollment[]>;
  answers?: (call: number) => Promise<AnswerRecord[]>;
  saved?: () => Promise<void>;
}

function setup(options: Options = {}) {
  let calls = 0;
  const study = {
    ...studyReading,
    enrollments: vi.fn(
      options.enrollments ?? (async () => ['b1', 'b2', 'b3'].map((id) => enrolled(id))),
    ),
    book: vi.fn(bookLoader(...books)),
    answers: vi.fn(() => (options.answers ?? (async () => []))(calls++)),
    saved: vi.fn(options.saved ?? (async () => undefined)),
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: StudyService, useValue: study },
      { provide: AuthService, useValue: { backendBacked: signal(options.backend ?? true) } },
      {
        provide: ActivatedRoute,
        useValue: { snapshot: { queryParamMap: convertToParamMap(options.query ?? {}) } },
      },
      { provide: I18nService, useValue: fakeI18n() },
    ],
  });
  const { host, settle, find, text, runItems } = renderPracticePage(SmartTestPage);
  const pools = () => [text('pool-fresh'), text('pool-weak'), text('pool-known')];
  const button = (label: string) =>
    Array.from(host.querySelectorAll<HTMLButtonElement>('button')).find(
      (el) => el.textContent?.trim() === label,
    );
  const chooseBook = (bookId: string) => {
    const select = host.querySelector('select')!;
    select.value = bookId;
    select.dispatchEvent(new Event('change'));
  };
  return { host, settle, find, text, pools, button, chooseBook, runItems, study };
}

describe('SmartTestPage', () => {
  it('starts on the requested book and offers a test of at most its pool', async () => {
    const page = setup({
      query: { book: 'b2' },
      answers: async () => [answer('q1', false), answer('q2', true)],
    });
    await page.settle();
    expect(page.host.querySelector('select')?.value).toBe('b2');
    expect(page.pools()).toEqual(['2', '1', '1']);
    expect(page.text('smart-start')).toBe('smart.start {"n":4}');
    page.button('5')?.click();
    await page.settle();
    expect(page.button('5')?.getAttribute('aria-pressed')).toBe('true');
    expect(page.text('smart-start')).toBe('smart.start {"n":4}');
    expect(page.host.querySelector('.tutor')).not.toBeNull();
  });

  it('disables the start on a book without questions and keeps the figures of an unloadable one', async () => {
    const page = setup({ answers: async () => [answer('q1', true)] });
    await page.settle();
    // The first enrolment, without questions.
    expect(page.pools()).toEqual(['0', '0', '0']);
    expect(page.find<HTMLButtonElement>('smart-start')?.disabled).toBe(true);
    expect(page.text('smart-start')).toBe('smart.noQuestions');

    page.chooseBook('b2');
    await page.settle();
    expect(page.pools()).toEqual(['3', '0', '1']);
    page.chooseBook('b3');
    await page.settle();
    expect(page.pools()).toEqual(['3', '0', '1']);
  });

  it('runs the mix, rebuilds the pools after it and returns to the setup', async () => {
    const page = setup({
      query: { book: 'b2' },
      answers: async (call) =>
        call === 0 ? [] : ['q1', 'q2', 'q3', 'q4'].map((id) => answer(id, id !== 'q4')),
    });
    await page.settle();
    page.find<HTMLButtonElement>('smart-start')?.click();
    await page.settle();
    const run = page.runItems();
    expect(run.sort()).toEqual(['q1', 'q2', 'q3', 'q4']);

    page.host.querySelector<HTMLButtonElement>('.finish')?.click();
    await page.settle();
    expect(page.study.answers).toHaveBeenCalledTimes(2);
    // The summary stays until the learner asks for a new test.
    expect(page.host.querySelector('.run-item')).not.toBeNull();
    page.button('↻ smart.again')?.click();
    await page.settle();
    expect(page.pools()).toEqual(['0', '1', '3']);
  });

  it('rebuilds the pools only once the test’s answers are stored', async () => {
    let saves = deferred<void>();
    const page = setup({
      query: { book: 'b2' },
      saved: () => saves.promise,
      answers: async (call) => (call === 0 ? [] : ['q1', 'q2', 'q3'].map((id) => answer(id, true))),
    });
    saves.resolve();
    await page.settle();
    page.find<HTMLButtonElement>('smart-start')?.click();
    await page.settle();
    saves = deferred<void>();
    page.host.querySelector<HTMLButtonElement>('.all-right')?.click();
    await page.settle();
    expect(page.study.answers).toHaveBeenCalledTimes(1);
    saves.resolve();
    await page.settle();
    expect(page.study.answers).toHaveBeenCalledTimes(2);
    page.button('↻ smart.again')?.click();
    await page.settle();
    expect(page.pools()).toEqual(['1', '0', '3']);
  });

  it.each<[string, Options]>([
    ['no enrolments', { enrollments: async () => [] }],
    ['a failed enrolment request', { enrollments: () => Promise.reject({ status: 500 }) }],
    ['a session without backend', { backend: false }],
  ])('says there are no books with %s', async (_, options) => {
    const page = setup(options);
    await page.settle();
    expect(page.text('smart-no-books')).toBe('smart.noBooks');
    expect(page.find('smart-setup')).toBeNull();
    expect(page.study.enrollments).toHaveBeenCalledTimes(options.backend === false ? 0 : 1);
  });
});
