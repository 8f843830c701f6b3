import { TestBed } from '@angular/core/testing';
import { ActivatedRoute, convertToParamMap, provideRouter } from '@angular/router';
import { of } from 'rxjs';

import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n } from '../../core/testing';
import { AnswerRecord } from '../shared/book';
import { renderPracticePage } from './testing';
import MistakesPage from './mistakes.page';
import { StudyService } from '../shared/study.service';
import {
  answerRecord as answer,
  bookOf,
  chapterOf,
  pageOf,
  question,
  studyReading,
} from '../shared/testing';

const quiz = (id: string) => question(id, id);

const book = bookOf([
  chapterOf('c1', 1, 'Cells', [pageOf('p1', 1, [quiz('q1'), quiz('q2')])]),
  chapterOf('c2', 2, 'Plants', [pageOf('p2', 1, [quiz('q3')])]),
]);

function setup(options: {
  chapter?: string;
  bookFails?: boolean;
  answers: (call: number) => Promise<AnswerRecord[]>;
  saved?: () => Promise<void>;
}) {
  let calls = 0;
  const study = {
    ...studyReading,
    book: vi.fn(() =>
      options.bookFails ? Promise.reject({ status: 404 }) : Promise.resolve(book),
    ),
    answers: vi.fn(() => options.answers(calls++)),
    saved: vi.fn(options.saved ?? (async () => undefined)),
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: StudyService, useValue: study },
      { provide: I18nService, useValue: fakeI18n() },
      {
        provide: ActivatedRoute,
        useValue: {
          paramMap: of(convertToParamMap({ bookId: 'b1' })),
          queryParamMap: of(convertToParamMap(options.chapter ? { chapter: options.chapter } : {})),
        },
      },
    ],
  });
  const { host, settle, text, runItems: run } = renderPracticePage(MistakesPage);
  return { host, settle, text, run, study };
}

describe('MistakesPage', () => {
  it.each([
    [undefined, 'mistakes.titleBook', ['q1', 'q3'], 'mistakes.noneBook'],
    ['c1', 'mistakes.titleChapter {"chapter":"Cells"}', ['q1'], 'mistakes.noneChapter'],
  ])(
    'runs the wrong ones of chapter %s, and a round without mistakes leads to the none card',
    async (chapter, title, wrong, none) => {
      const first = [
        answer('q1', false, '2026-03-01T10:00:00Z'),
        answer('q2', true, '2026-03-01T10:00:00Z'),
        answer('q3', false, '2026-03-01T10:00:00Z'),
      ];
      // The round just played answered both right.
      const after = [
        ...first,
        answer('q1', true, '2026-03-02T10:00:00Z'),
        answer('q3', true, '2026-03-02T10:00:00Z'),
      ];
      const { host, settle, text, run, study } = setup({
        chapter,
        answers: async (call) => (call === 0 ? first : after),
      });
      await settle();
      expect(text('mistakes-title')).toBe(title);
      expect(run().sort()).toEqual(wrong);
      expect(host.textContent).toContain(`mistakes.lead {"n":${wrong.length}}`);
      expect(host.querySelector('.tutor')).not.toBeNull();

      const again = Array.from(host.querySelectorAll('button')).find((button) =>
        button.textContent?.includes('mistakes.again'),
      );
      again?.click();
      await settle();
      expect(study.answers).toHaveBeenCalledTimes(2);
      expect(run()).toEqual([]);
      expect(text('mistakes-none')).toContain(none);
    },
  );

  it('asks for the next round only once the round’s answers are stored', async () => {
    let saves = deferred<void>();
    const { host, settle, text, run, study } = setup({
      saved: () => saves.promise,
      answers: async (call) =>
        call === 0
          ? [answer('q1', false, '2026-03-01T10:00:00Z')]
          : [
              answer('q1', false, '2026-03-01T10:00:00Z'),
              answer('q1', true, '2026-03-01T10:05:00Z'),
            ],
    });
    saves.resolve();
    await settle();
    expect(run()).toEqual(['q1']);
    saves = deferred<void>();
    host.querySelector<HTMLButtonElement>('.all-right')?.click();
    Array.from(host.querySelectorAll('button'))
      .find((button) => button.textContent?.includes('mistakes.again'))
      ?.click();
    await settle();
    expect(study.answers).toHaveBeenCalledTimes(1);
    saves.resolve();
    await settle();
    expect(text('mistakes-none')).toContain('mistakes.noneBook');
  });

  it('shows the book-wide heading and empty card for an unknown chapter', async () => {
    const { settle, text } = setup({
      chapter: 'gone',
      answers: async () => [answer('q1', false, '2026-03-01T10:00:00Z')],
    });
    await settle();
    expect(text('mistakes-title')).toBe('mistakes.titleBook');
    expect(text('mistakes-none')).toContain('mistakes.noneBook');
  });

  it('treats failed answers as no mistakes and a failed book as not found', async () => {
    let page = setup({ answers: () => Promise.reject({ status: 500 }) });
    await page.settle();
    expect(page.text('mistakes-none')).toContain('mistakes.noneBook');
    TestBed.resetTestingModule();

    page = setup({ bookFails: true, answers: async () => [] });
    await page.settle();
    expect(page.text('mistakes-not-found')).toBe('reader.notFound');
    expect(page.study.answers).not.toHaveBeenCalled();
  });
});
