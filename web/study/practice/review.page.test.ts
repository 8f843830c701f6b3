import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n } from '../../core/testing';
import { RetentionItem } from '../shared/book';
import { renderPracticePage } from './testing';
import ReviewPage from './review.page';
import { StudyService } from '../shared/study.service';
import { bookLoader, bookOf, chapterOf, pageOf, question, studyReading } from '../shared/testing';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const at = (offsetMs: number) => new Date(NOW + offsetMs).toISOString();

const quiz = (id: string) => question(id, `Stem ${id}`);
const book = bookOf([chapterOf('c1', 1, 'Cells', [pageOf('p1', 1, [quiz('q1'), quiz('q2')])])]);
const retention = (questionId: string, bookId: string, nextReviewAt: string): RetentionItem => ({
  id: `r-${questionId}`,
  questionId,
  bookId,
  wrongCount: 1,
  firstFailedAt: '',
  lastFailedAt: '',
  nextReviewAt,
  resolved: false,
});

function setup(options: {
  backend?: boolean;
  retention: () => Promise<RetentionItem[]>;
  saved?: Promise<void>;
}) {
  const study = {
    ...studyReading,
    retention: vi.fn(options.retention),
    book: vi.fn(bookLoader(book)),
    saved: vi.fn(() => options.saved ?? Promise.resolve()),
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: StudyService, useValue: study },
      { provide: CLOCK, useValue: () => NOW },
      { provide: AuthService, useValue: { backendBacked: signal(options.backend ?? true) } },
      { provide: I18nService, useValue: fakeI18n() },
    ],
  });
  const { host, settle, text, runItems } = renderPracticePage(ReviewPage);
  const figures = () => [text('review-due'), text('review-later'), text('review-open')];
  return { host, settle, text, figures, runItems, study };
}

describe('ReviewPage', () => {
  it('splits the list, runs the due questions and reloads after the run', async () => {
    const reload = deferred<RetentionItem[]>();
    let calls = 0;
    const first = [
      retention('q2', 'b1', at(90 * 60_000)),
      retention('gone', 'b1', at(-60_000)),
      retention('x1', 'b2', at(-60_000)),
      retention('q1', 'b1', at(-30_000)),
    ];
    const saves = deferred<void>();
    const { host, settle, text, figures, runItems, study } = setup({
      retention: () => (calls++ === 0 ? Promise.resolve(first) : reload.promise),
      saved: saves.promise,
    });
    await settle();
    // A missing question and a book that fails to load are neither shown nor counted.
    expect(study.book.mock.calls.map(([id]) => id)).toEqual(['b1', 'b2']);
    expect(figures()).toEqual(['1', '1', '2']);
    const row = host.querySelector('[data-testid=review-row]')?.textContent ?? '';
    expect(row).toContain('Stem q2');
    expect(row).toContain('review.inHours {"n":2}');
    expect(text('review-start')).toBe('review.start {"n":1}');
    expect(host.querySelector('.tutor')).not.toBeNull();

    host.querySelector<HTMLButtonElement>('[data-testid=review-start]')?.click();
    await settle();
    expect(runItems()).toEqual(['q1']);

    host.querySelector<HTMLButtonElement>('.finish')?.click();
    await settle();
    // Back at once, with the old list until the new one arrives; the list is
    // asked for only once the run's answers are stored.
    expect(host.querySelector('.run-item')).toBeNull();
    expect(figures()).toEqual(['1', '1', '2']);
    expect(study.retention).toHaveBeenCalledTimes(1);
    saves.resolve();
    await settle();
    expect(study.retention).toHaveBeenCalledTimes(2);

    reload.resolve([retention('q2', 'b1', at(90 * 60_000))]);
    await settle();
    expect(figures()).toEqual(['0', '1', '1']);
    expect(text('review-calm')).toContain('review.nothingDue');
    expect(text('review-start')).toBeUndefined();
  });

  it.each([
    ['a failed retention request', true, () => Promise.reject({ status: 500 })],
    ['a session without backend', false, () => Promise.resolve([])],
  ])('shows zero figures and all clear with %s', async (_, backend, load) => {
    const { settle, text, figures, study } = setup({ backend, retention: load });
    await settle();
    expect(figures()).toEqual(['0', '0', '0']);
    expect(text('review-calm')).toContain('review.allClear');
    expect(study.retention).toHaveBeenCalledTimes(backend ? 1 : 0);
  });
});
