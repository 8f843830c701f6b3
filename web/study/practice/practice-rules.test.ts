import { Book, Chapter, Enrollment, QuizItem, RetentionItem } from '../shared/book';
import {
  Pools,
  buildPools,
  mistakesSet,
  mixTest,
  reviewEntries,
  shares,
  shuffle,
  splitReview,
  startBook,
  whenText,
} from './practice-rules';
import { answerRecord as answer } from '../shared/testing';

const book: Book = { id: 'b1', title: 'Biology', chapters: [] };
const chapter = (id: string): Chapter => ({ id, order: 1, title: id, pages: [] });
const cells = chapter('c1');
const plants = chapter('c2');
const item = (id: string, chap: Chapter = cells): QuizItem => ({
  book,
  chapter: chap,
  page: { id: 'p1', order: 1, components: [] },
  component: { id, kind: 'quiz-mcq', payload: {} },
});
const ids = (items: readonly QuizItem[]) => items.map((entry) => entry.component.id);
const many = (prefix: string, n: number) =>
  Array.from({ length: n }, (_, i) => item(`${prefix}${i}`));

/** A source that replays the given picks: pick j at step i stands for j of 0…i. */
function picks(...steps: [j: number, of: number][]) {
  let k = 0;
  return () => {
    const [j, of] = steps[k++];
    return (j + 0.5) / of;
  };
}

describe('shuffle', () => {
  it('reaches every order of three exactly once over all random picks', () => {
    const seen = new Set<string>();
    for (let a = 0; a < 3; a++) {
      for (let b = 0; b < 2; b++) {
        seen.add(shuffle(['x', 'y', 'z'], picks([a, 3], [b, 2])).join(''));
      }
    }
    expect([...seen].sort()).toEqual(['xyz', 'xzy', 'yxz', 'yzx', 'zxy', 'zyx']);
  });

  it('leaves its input alone and stays in range when the source gives 1', () => {
    const input = ['a', 'b', 'c'];
    expect(shuffle(input, () => 1)).toEqual(['a', 'b', 'c']);
    expect(shuffle(input, () => 0)).toEqual(['b', 'c', 'a']);
    expect(input).toEqual(['a', 'b', 'c']);
  });
});

describe('mistakesSet', () => {
  const items = [item('q1'), item('q2'), item('q3'), item('q4', plants)];
  const answers = [
    // Wrong, then right: no longer a mistake, whatever the list order.
    answer('q1', true, '2026-03-02T10:00:00Z'),
    answer('q1', false, '2026-03-01T10:00:00Z'),
    // Right, then wrong.
    answer('q2', true, '2026-03-01T10:00:00Z'),
    answer('q2', false, '2026-03-02T10:00:00Z'),
    answer('q4', false, '2026-03-01T10:00:00Z'),
    // q3 is unanswered.
  ];

  it.each([
    [null, ['q2', 'q4']],
    ['c2', ['q4']],
    ['unknown', []],
  ])('keeps the questions last answered wrong, chapter %s', (chapterId, expected) => {
    expect(ids(mistakesSet(items, answers, chapterId)).sort()).toEqual(expected);
  });
});

describe('review list', () => {
  const NOW = Date.parse('2026-03-10T12:00:00Z');
  const at = (offsetMs: number) => new Date(NOW + offsetMs).toISOString();
  const retention = (questionId: string, nextReviewAt: string): RetentionItem => ({
    id: `r-${questionId}`,
    questionId,
    bookId: 'b1',
    wrongCount: 2,
    firstFailedAt: '',
    lastFailedAt: '',
    nextReviewAt,
    resolved: true,
  });

  it('keeps known questions, earliest first, and splits them at the moment', () => {
    const entries = reviewEntries(
      [
        retention('q2', at(90 * 60_000)),
        retention('gone', at(-60_000)),
        retention('q3', 'not a time'),
        retention('q1', at(-30_000)),
      ],
      [item('q1'), item('q2'), item('q3')],
    );
    expect(ids(entries.map((entry) => entry.item))).toEqual(['q1', 'q2', 'q3']);
    expect(entries[0].wrongCount).toBe(2);
    const { due, later } = splitReview(entries, NOW);
    expect(ids(due)).toEqual(['q1']);
    expect(ids(later.map((entry) => entry.item))).toEqual(['q2', 'q3']);
    expect(whenText(later[0].at, NOW)).toEqual({ key: 'review.inHours', n: 2 });
    expect(whenText(later[1].at, NOW)).toBeNull();
  });

  it.each([
    [20_000, 'review.inMinutes', 1],
    [59 * 60_000, 'review.inMinutes', 59],
    [59.5 * 60_000, 'review.inHours', 1],
    [23 * 3_600_000, 'review.inHours', 23],
    [24 * 3_600_000, 'review.inDays', 1],
    [36 * 3_600_000, 'review.inDays', 2],
  ])('says a review %i ms away is %s %i', (offset, key, n) => {
    expect(whenText(NOW + offset, NOW)).toEqual({ key, n });
  });
});

describe('smart test', () => {
  it('sorts questions by the last answer in the list', () => {
    const pools = buildPools(
      [item('q1'), item('q2'), item('q3')],
      [
        answer('q1', false, '2026-03-02T00:00:00Z'),
        answer('q1', true, '2026-03-01T00:00:00Z'),
        answer('q2', true, '2026-03-01T00:00:00Z'),
        answer('q2', false, '2026-03-01T00:00:00Z'),
      ],
    );
    expect(ids(pools.fresh)).toEqual(['q3']);
    expect(ids(pools.known)).toEqual(['q1']);
    expect(ids(pools.weak)).toEqual(['q2']);
  });

  it.each([
    [0, 0, 0, 0],
    [1, 1, 0, 0],
    [2, 1, 1, 0],
    [3, 2, 1, 0],
    [4, 2, 1, 1],
    [5, 3, 2, 0],
    [6, 3, 2, 1],
    [7, 4, 2, 1],
    [8, 4, 2, 2],
    [9, 5, 3, 1],
    [10, 5, 3, 2],
    [15, 8, 5, 2],
  ])('shares %i questions as %i new, %i wrong, %i mastered', (t, fresh, weak, known) => {
    expect(shares(t)).toEqual({ fresh, weak, known });
  });

  const count = (test: QuizItem[], prefix: string) =>
    ids(test).filter((id) => id.startsWith(prefix)).length;

  it.each<[string, Pools, number, [number, number, number]]>([
    [
      'full pools',
      { fresh: many('f', 10), weak: many('w', 10), known: many('k', 10) },
      15,
      [8, 5, 2],
    ],
    ['no wrong ones', { fresh: many('f', 3), weak: [], known: many('k', 20) }, 10, [3, 0, 7]],
    ['a short new pool', { fresh: many('f', 1), weak: many('w', 12), known: [] }, 10, [1, 9, 0]],
    [
      'a pool smaller than the size',
      { fresh: many('f', 2), weak: [], known: many('k', 2) },
      15,
      [2, 0, 2],
    ],
  ])('mixes %s without repeats', (_, pools, size, [fresh, weak, known]) => {
    const test = mixTest(pools, size);
    expect(new Set(test).size).toBe(test.length);
    expect([count(test, 'f'), count(test, 'w'), count(test, 'k')]).toEqual([fresh, weak, known]);
  });

  it('shuffles the joined test rather than keeping new ones first', () => {
    const pools = { fresh: many('f', 5), weak: many('w', 3), known: many('k', 2) };
    // Half the questions are new: 50 tests all starting with one has odds of 2^-50.
    const firsts = Array.from({ length: 50 }, () => ids(mixTest(pools, 10))[0]);
    expect(firsts.some((id) => !id.startsWith('f'))).toBe(true);
  });

  it.each([
    ['b2', 'b2'],
    ['b9', 'b1'],
    [null, 'b1'],
  ])('starts on the requested book %s when enrolled, else the first', (requested, expected) => {
    const enrolled = ['b1', 'b2'].map((bookId) => ({ bookId }) as Enrollment);
    expect(startBook(enrolled, requested)).toBe(expected);
  });

  it('starts on no book without enrolments', () => {
    expect(startBook([], 'b1')).toBe('');
  });
});
