import { AnswerRecord, Component, mapBook } from './book';
import { resolveText } from '../../core/languages';
import { latestAnswers, quizItemsOf, quizOf } from './study-rules';
import { pickText } from '../../core/languages';

const pick = (value: Parameters<typeof pickText>[0]) => pickText(value, 'nl');
const mcq = (payload: Record<string, unknown>, kind = 'quiz-mcq'): Component => ({
  id: 'q1',
  kind,
  payload,
});

describe('question payloads', () => {
  const cases: {
    name: string;
    payload: Record<string, unknown>;
    choices: { text: string; correct: boolean; rationale?: string }[] | null;
  }[] = [
    {
      name: 'options with multilingual text and rationale',
      payload: {
        options: [
          { text: { en: 'Four', nl: 'Vier' }, correct: true, rationale: { en: 'Yes' } },
          { text: 'Five', correct: false },
          'Six',
        ],
      },
      choices: [
        { text: 'Vier', correct: true, rationale: 'Yes' },
        { text: 'Five', correct: false },
        { text: 'Six', correct: false },
      ],
    },
    {
      name: 'legacy choices with a numeric-string correct index',
      payload: { choices: ['a', 'b', 'c'], correct: '2' },
      choices: [
        { text: 'a', correct: false },
        { text: 'b', correct: false },
        { text: 'c', correct: true },
      ],
    },
    {
      name: 'options with none flagged correct',
      payload: { options: [{ text: 'x' }, { text: 'y' }] },
      choices: [
        { text: 'x', correct: false },
        { text: 'y', correct: false },
      ],
    },
    { name: 'neither options nor choices', payload: { stem: 'Q' }, choices: null },
    { name: 'an empty options list', payload: { options: [] }, choices: null },
  ];

  it.each(cases)('$name', ({ payload, choices }) => {
    expect(quizOf(mcq(payload), pick)?.choices ?? null).toEqual(choices);
  });

  it('reads stem, intro, explanation and the listening audio', () => {
    const quiz = quizOf(
      mcq(
        {
          stem: { en: 'Listen', nl: 'Luister' },
          intro: 'Intro',
          explanation: { text: { en: 'Because' } },
          src: '/media/a.mp3',
          choices: ['a', 'b'],
          correct: 0,
        },
        'quiz-listening',
      ),
      pick,
    );
    expect(quiz).toEqual({
      id: 'q1',
      stem: 'Luister',
      intro: 'Intro',
      audio: '/media/a.mp3',
      explanation: 'Because',
      choices: [
        { text: 'a', correct: true },
        { text: 'b', correct: false },
      ],
    });
    expect(quizOf(mcq({ src: 'x', choices: ['a', 'b'] }), pick)?.audio).toBeUndefined();
  });

  it('lists only quiz kinds with two or more choices, in reading order', () => {
    const book = mapBook({
      id: 'b1',
      title: 'Book',
      chapters: [
        {
          id: 'c1',
          title: 'One',
          pages: [
            {
              id: 'p1',
              components: [
                { id: 'one-option', kind: 'quiz-mcq', payload: { options: ['only'] } },
                { id: 'text', kind: 'rich-text', payload: { options: ['a', 'b'] } },
                { id: 'a', kind: 'quiz-mcq', payload: { choices: ['x', 'y'], correct: 1 } },
              ],
            },
            {
              id: 'p2',
              components: [{ id: 'b', kind: 'quiz-listening', payload: { options: ['x', 'y'] } }],
            },
          ],
        },
        {
          id: 'c2',
          pages: [
            {
              id: 'p3',
              components: [{ id: 'c', kind: 'quiz-mcq', payload: { options: ['x', 'y'] } }],
            },
          ],
        },
      ],
    });
    const items = quizItemsOf(book);
    expect(items.map((item) => `${item.chapter.id}/${item.page.id}/${item.component.id}`)).toEqual([
      'c1/p1/a',
      'c1/p2/b',
      'c2/p3/c',
    ]);
  });
});

describe('text values', () => {
  it.each([
    [null, ''],
    [undefined, ''],
    ['plain', 'plain'],
    [{ text: 'inner' }, 'inner'],
    [{ text: { en: 'E', nl: 'N' } }, 'N'],
    [{ en: 'E', tr: 'T' }, 'E'],
    [{ de: 'D' }, 'D'],
  ])('%j reads as %j', (value, expected) => {
    expect(resolveText(value, pick)).toBe(expected);
  });
});

describe('latestAnswers', () => {
  const answer = (id: string, at: string, correct: boolean): AnswerRecord => ({
    componentId: id,
    correct,
    at,
    bookId: 'b1',
  });

  it('keeps the latest record per component, and the first of two at the same time', () => {
    const latest = latestAnswers([
      answer('q1', '2026-03-01T10:00:00Z', false),
      answer('q1', '2026-03-01T12:00:00Z', true),
      answer('q1', '2026-03-01T11:00:00Z', false),
      answer('q2', '2026-03-01T10:00:00+00:00', true),
      answer('q2', '2026-03-01T11:00:00+01:00', false),
    ]);
    expect(latest.get('q1')?.correct).toBe(true);
    // Both q2 records are the same moment: the first one stays.
    expect(latest.get('q2')?.correct).toBe(true);
    expect(latest.size).toBe(2);
  });
});
