import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { fakeI18n, tCompact } from '../../core/testing';
import { AuthService } from '../../core/auth.service';
import { CLOCK } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import {
  AnswerRecord,
  Component,
  Enrollment,
  MasteryItem,
  RetentionItem,
  StudyFigures,
} from '../shared/book';
import { MediaService } from '../../core/media.service';
import ProgressPage from './progress.page';
import { GamificationService } from '../shared/gamification.service';
import { GameApi } from '../shared/game-api';
import { ServerGame } from '../shared/game-rules';
import { StudyService } from '../shared/study.service';
import {
  answerRecord as answer,
  bookLoader,
  bookOf,
  chapterOf,
  enrollment,
  pageOf,
  question,
} from '../shared/testing';

const NOW = Date.parse('2026-03-10T12:00:00Z');

const questions = (...ids: string[]) => ids.map((id) => question(id));

/** Chapters c1 (q1–q8) and c2 (q9–q12): twelve questions. */
const biology = bookOf([
  chapterOf('c1', 1, 'Cells', [
    pageOf('p1', 1, questions('q1', 'q2', 'q3', 'q4', 'q5', 'q6', 'q7', 'q8')),
  ]),
  chapterOf('c2', 2, 'Tissues', [pageOf('p2', 2, questions('q9', 'q10', 'q11', 'q12'))]),
]);

const enrolled = (bookId: string) => enrollment(bookId, bookId, 2);

interface Options {
  backend?: boolean;
  enrollments?: () => Promise<Enrollment[]>;
  answers?: () => Promise<AnswerRecord[]>;
  figures?: () => Promise<StudyFigures>;
  retention?: () => Promise<RetentionItem[]>;
  mastery?: () => Promise<MasteryItem[]>;
}

async function render(options: Options = {}) {
  const study = {
    enrollments: vi.fn(options.enrollments ?? (async () => [enrolled('b1'), enrolled('gone')])),
    answers:
      options.answers ??
      (async () => [answer('q1', true), answer('q2', false), answer('q9', true)]),
    // The backend's one count (here unlike the book's recount on purpose: the tiles show it).
    figures: options.figures ?? (async () => ({ answered: 5, correct: 2 })),
    retention:
      options.retention ??
      (async () =>
        [NOW - 1000, NOW, NOW + 3_600_000].map(
          (at) => ({ nextReviewAt: new Date(at).toISOString() }) as RetentionItem,
        )),
    mastery:
      options.mastery ??
      (async () => [
        { topic: 'Cells', bookId: 'b1', score: 0.25, attempts: 4 },
        { topic: 'Tissues', bookId: 'b1', score: 0.55, attempts: 4 },
      ]),
    perfectUnits: async () => [
      { bookId: 'b1', chapterId: 'c2', at: '2026-03-09T10:00:00Z' },
      { bookId: 'b1', chapterId: 'c3', at: '2026-03-09T11:00:00Z' },
    ],
    book: bookLoader(biology),
    isQuiz: (component: Component) => component.kind === 'quiz-mcq',
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: CLOCK, useValue: () => NOW },
      {
        provide: AuthService,
        useValue: { user: signal({ id: 'u1' }), backendBacked: signal(options.backend ?? true) },
      },
      { provide: StudyService, useValue: study },
      { provide: GameApi, useValue: { state: async () => ({ ...SERVER_GAME }) } },
      { provide: MediaService, useValue: { resolve: async () => '' } },
      { provide: I18nService, useValue: fakeI18n(tCompact) },
    ],
  });
  const fixture = TestBed.createComponent(ProgressPage);
  fixture.detectChanges();
  await fixture.whenStable();
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const text = (id: string) => el.querySelector(`[data-testid=${id}]`)?.textContent?.trim();
  const all = (id: string) => [...el.querySelectorAll(`[data-testid=${id}]`)];
  return { el, text, all, study, game: TestBed.inject(GamificationService) };
}

const SERVER_GAME: ServerGame = {
  xp: 80,
  level: 1,
  streakDays: 1,
  lastActiveDay: '2026-03-09',
  todayXP: 0,
  totalCorrect: 3,
  totalWrong: 0,
  perfectUnits: 2,
};

describe('ProgressPage', () => {
  it('shows totals, the books that loaded with their chapters, and weak topics', async () => {
    const { text, all, game } = await render();
    expect(text('total-answered')).toBe('5');
    // Flawless chapters and the game state come from the backend.
    expect(text('total-flawless')).toBe('✨ 2');
    expect(game.state().perfectUnits).toBe(2);
    expect(game.state().badges).toContain('perfect-unit');
    expect(text('total-accuracy')).toBe('40%');
    expect(text('total-completion')).toBe('25%');
    expect(text('total-due')).toBe('2');
    expect(all('book-stats')).toHaveLength(1);
    expect(text('book-meta')).toBe(
      'progress.bookMeta{"answered":3,"total":12,"count":12,"acc":67}',
    );
    expect(all('book-link')[0].getAttribute('href')).toBe('/study/book/b1');
    expect(
      all('chapter-row').map((row) =>
        [...row.children].map((cell) => cell.textContent?.trim()).filter(Boolean),
      ),
    ).toEqual([
      ['Cells', '2/8'],
      ['Tissues', '1/4'],
    ]);
    const chips = all('weak-topic');
    expect(chips.map((chip) => chip.textContent?.trim())).toEqual(['Cells · 25%']);
    expect(chips[0].getAttribute('href')).toBe('/study/smart-test?book=b1');
  });

  it('counts failed answers, retention and mastery as empty lists, failed figures as dashes', async () => {
    const failing = async () => Promise.reject({ status: 500 });
    const { text, all } = await render({
      answers: failing,
      figures: failing,
      retention: failing,
      mastery: failing,
    });
    expect(text('total-answered')).toBe('—');
    expect(text('total-accuracy')).toBe('—');
    expect(text('total-completion')).toBe('0%');
    expect(text('total-due')).toBe('0');
    expect(all('book-stats')).toHaveLength(1);
    expect(all('weak-topic')).toHaveLength(0);
  });

  it.each([
    ['without a backend session', { backend: false }],
    ['when the enrolments fail', { enrollments: async () => Promise.reject({ status: 0 }) }],
  ])('shows no books %s', async (_, options: Options) => {
    const { text, study } = await render(options);
    expect(text('no-books')).toBe('progress.noBooks');
    if (options.backend === false) expect(study.enrollments).not.toHaveBeenCalled();
  });
});
