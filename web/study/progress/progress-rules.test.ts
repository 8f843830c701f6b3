import { Book, Component, MasteryItem } from '../shared/book';
import { DEFAULT_GAME_STATE, GameState } from '../shared/game-rules';
import {
  badgeRows,
  bookStats,
  masteryPercent,
  nextLevel,
  answeredTiles,
  recentBadges,
  strongTopics,
  totals,
  weakTopics,
} from './progress-rules';
import { lastAnswers } from '../shared/study-rules';
import { answerRecord as answer } from '../shared/testing';

const question = (id: string): Component => ({ id, kind: 'quiz-mcq', payload: {} });
const text = (id: string): Component => ({ id, kind: 'rich-text', payload: {} });
const isQuiz = (component: Component) => component.kind === 'quiz-mcq';

/** Twelve questions: chapter c1 holds q1–q8 over two pages, c2 q9–q12, c3 none. */
const book: Book = {
  id: 'b1',
  title: 'Biology',
  chapters: [
    {
      id: 'c1',
      order: 1,
      title: 'Cells',
      pages: [
        { id: 'p1', order: 1, components: [text('t1'), ...['q1', 'q2', 'q3'].map(question)] },
        { id: 'p2', order: 2, components: ['q4', 'q5', 'q6', 'q7', 'q8'].map(question) },
      ],
    },
    {
      id: 'c2',
      order: 2,
      title: 'Tissues',
      pages: [{ id: 'p3', order: 3, components: ['q9', 'q10', 'q11', 'q12'].map(question) }],
    },
    {
      id: 'c3',
      order: 3,
      title: 'Notes',
      pages: [{ id: 'p4', order: 4, components: [text('t2')] }],
    },
  ],
};

describe('book statistics and totals', () => {
  it('counts 3 of 12 answered with 2 correct as 25 % done and 67 % accurate', () => {
    const answers = lastAnswers([answer('q1', true), answer('q2', false), answer('q9', true)]);
    const stats = bookStats(book, '/media/cover.png', answers, isQuiz);
    expect(stats).toMatchObject({
      total: 12,
      answered: 3,
      correct: 2,
      coverUrl: '/media/cover.png',
    });
    expect(
      stats.chapters.map(({ id, total, answered, correct }) => [id, total, answered, correct]),
    ).toEqual([
      ['c1', 8, 2, 1],
      ['c2', 4, 1, 1],
    ]);
    expect(totals([stats])).toMatchObject({ accuracy: 67, completion: 25 });
  });

  it('takes the last answer in the list for a question, and ignores answers to other ids', () => {
    const answers = lastAnswers([
      answer('q1', false, '2026-03-01T10:00:00Z'),
      answer('q1', true, '2026-03-01T10:00:00Z'),
      answer('other-book-q', true),
    ]);
    expect(bookStats(book, '', answers, isQuiz)).toMatchObject({ answered: 1, correct: 1 });
  });

  it('sums several books and gives 0 where nothing can be computed', () => {
    const counts = [
      { total: 4, answered: 1, correct: 1 },
      { total: 4, answered: 1, correct: 0 },
    ];
    expect(totals(counts)).toEqual({
      total: 8,
      answered: 2,
      correct: 1,
      accuracy: 50,
      completion: 25,
    });
    expect(totals([])).toMatchObject({ accuracy: 0, completion: 0 });
  });
});

describe('topics', () => {
  const item = (topic: string, score: number, attempts = 4): MasteryItem => ({
    topic,
    bookId: 'b1',
    score,
    attempts,
  });

  it('lists a topic at 0.55 neither as weak nor as strong', () => {
    const items = [item('middle', 0.55)];
    expect(weakTopics(items)).toEqual([]);
    expect(strongTopics(items)).toEqual([]);
  });

  it('keeps weak topics in the backend order, tried ones only, at most 8', () => {
    const items = [
      item('untried', 0, 0),
      ...Array.from({ length: 9 }, (_, i) => item(`w${i}`, i / 20)),
      item('half', 0.5),
    ];
    expect(weakTopics(items).map((topic) => topic.topic)).toEqual([
      'w0',
      'w1',
      'w2',
      'w3',
      'w4',
      'w5',
      'w6',
      'w7',
    ]);
  });

  it('sorts strong topics by score, best first, ties in order, at most 6', () => {
    const items = [0.6, 0.9, 0.7, 0.9, 1, 0.65, 0.8, 0.61].map((score, i) => item(`s${i}`, score));
    expect(strongTopics(items).map((topic) => topic.topic)).toEqual([
      's4',
      's1',
      's3',
      's6',
      's2',
      's5',
    ]);
  });

  it('shows mastery as a whole percent', () => {
    expect(masteryPercent(0.455)).toBe(46);
    expect(masteryPercent(1)).toBe(100);
  });
});

describe('profile figures', () => {
  it.each([
    ['the backend count as it is', { answered: 3, correct: 2 }, { answered: 3, accuracy: 67 }],
    ['no accuracy before an answer', { answered: 0, correct: 0 }, { answered: 0, accuracy: null }],
    ['dashes when the figures did not load', null, { answered: null, accuracy: null }],
  ])('answered and accuracy tiles: %s', (_, figures, tiles) => {
    expect(answeredTiles(figures)).toEqual(tiles);
  });

  it('shows the earned badges newest first, at most 8, skipping unknown ids', () => {
    const earned = [
      'first-step',
      'streak-3',
      'ten-correct',
      'gone',
      'streak-7',
      'daily-goal',
      'perfect-unit',
      'level-5',
      'fifty-correct',
      'perfect-5',
    ];
    expect(recentBadges(earned).map((badge) => badge.id)).toEqual([
      'perfect-5',
      'fifty-correct',
      'level-5',
      'perfect-unit',
      'daily-goal',
      'streak-7',
      'ten-correct',
      'streak-3',
    ]);
  });

  it.each([
    [250, 3, 50, 4],
    [0, 1, 100, 2],
    [199, 2, 1, 3],
  ])('with %i XP at level %i needs %i XP to level %i', (xp, level, n, next) => {
    expect(nextLevel(xp, level)).toEqual({ n, level: next });
  });
});

describe('badge rows', () => {
  const state = (patch: Partial<GameState>): GameState => ({
    ...DEFAULT_GAME_STATE,
    badges: [],
    ...patch,
  });

  it('puts earned badges first in table order, then the closest to earning', () => {
    const rows = badgeRows(
      state({ totalCorrect: 7, level: 1, badges: ['daily-goal', 'first-step'], todayXP: 70 }),
    );
    expect(rows.map((row) => row.id)).toEqual([
      'first-step',
      'daily-goal',
      'ten-correct',
      'level-5',
      'fifty-correct',
      'level-10',
      'streak-3',
      'streak-7',
      'streak-30',
      'perfect-unit',
      'perfect-5',
    ]);
    expect(rows[0]).toMatchObject({ key: 'badges.firstStep', earned: true, emoji: '\u{1F463}' });
    expect(rows[2]).toMatchObject({ earned: false, have: 7, need: 10, pct: 70 });
    expect(rows[4]).toMatchObject({ have: 7, need: 50, pct: 14 });
  });

  it('lists ten-correct before fifty-correct with 7 correct answers and no streak', () => {
    const ids = badgeRows(state({ totalCorrect: 7, badges: ['first-step'] })).map((row) => row.id);
    expect(ids.indexOf('ten-correct')).toBeLessThan(ids.indexOf('fifty-correct'));
  });
});
