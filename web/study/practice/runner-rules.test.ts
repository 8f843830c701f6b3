import { Book, Chapter, QuizItem } from '../shared/book';
import { RunResult, resultHeadingKey, runProgress, runScore, topicGroups } from './runner-rules';

const chapter = (id: string, title: string): Chapter => ({ id, order: 1, title, pages: [] });
const book: Book = { id: 'b1', title: 'Biology', chapters: [] };
const item = (chap: Chapter): QuizItem => ({
  book,
  chapter: chap,
  page: { id: 'p1', order: 1, components: [] },
  component: { id: `q-${chap.id}`, kind: 'quiz-mcq', payload: {} },
});
const results = (...outcomes: [Chapter, boolean][]): RunResult[] =>
  outcomes.map(([chap, correct]) => ({ item: item(chap), correct }));

const cells = chapter('c1', 'Cells');
const plants = chapter('c2', 'Plants');

describe('runner score', () => {
  it.each([
    [[true, true, false], 67, 'runner.good'],
    [[true, true, true, true, false], 80, 'runner.great'],
    [[true, false], 50, 'runner.good'],
    [[false, false, true], 33, 'runner.keepGoing'],
    [[], 0, 'runner.keepGoing'],
  ])('%j gives %i %% and %s', (outcomes, score, heading) => {
    const run = results(...outcomes.map((correct): [Chapter, boolean] => [cells, correct]));
    expect(runScore(run)).toBe(score);
    expect(resultHeadingKey(runScore(run))).toBe(heading);
  });

  it('groups results per chapter title in the order first met', () => {
    const run = results(
      [plants, true],
      [cells, false],
      [plants, false],
      [cells, true],
      [plants, true],
    );
    expect(topicGroups(run, (it) => String(it.chapter.title))).toEqual([
      { topic: 'Plants', correct: 2, total: 3 },
      { topic: 'Cells', correct: 1, total: 2 },
    ]);
  });

  it('fills the progress track up to the current question once it is answered', () => {
    expect([runProgress(0, false, 4), runProgress(0, true, 4), runProgress(3, true, 4)]).toEqual([
      0, 0.25, 1,
    ]);
  });
});
