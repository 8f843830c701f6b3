import { Quiz } from './book';
import { feedbackText, optionMark, validChoice } from './quiz-rules';

const quiz = (patch: Partial<Quiz> = {}): Quiz => ({
  id: 'q1',
  stem: 'Which gas do plants take in?',
  choices: [
    { text: 'Oxygen', correct: false, rationale: 'Plants give oxygen off.' },
    { text: 'Carbon dioxide', correct: true, rationale: 'Used in photosynthesis.' },
    { text: 'Helium', correct: false },
  ],
  explanation: 'Leaves take in carbon dioxide.',
  ...patch,
});

describe('feedbackText', () => {
  it.each([
    ['unanswered', quiz(), null, ''],
    [
      'a wrong choice: its rationale, then the explanation',
      quiz(),
      0,
      'Plants give oxygen off.\n\nLeaves take in carbon dioxide.',
    ],
    ['a wrong choice without rationale', quiz(), 2, 'Leaves take in carbon dioxide.'],
    ['a right choice: the explanation alone', quiz(), 1, 'Leaves take in carbon dioxide.'],
    [
      'no explanation: the first correct rationale',
      quiz({ explanation: undefined }),
      0,
      'Plants give oxygen off.\n\nUsed in photosynthesis.',
    ],
    [
      'a rationale equal to the explanation: once',
      quiz({ explanation: 'Plants give oxygen off.' }),
      0,
      'Plants give oxygen off.',
    ],
    [
      'nothing to say',
      quiz({
        explanation: '',
        choices: [
          { text: 'a', correct: false },
          { text: 'b', correct: true },
        ],
      }),
      0,
      '',
    ],
    ['a choice that is not an option', quiz(), 7, ''],
  ])('%s', (_, q, chosen, expected) => {
    expect(feedbackText(q, chosen)).toBe(expected);
  });
});

describe('optionMark', () => {
  it('draws correct options right, the chosen wrong one wrong and the rest dimmed', () => {
    const marks = (q: Quiz, chosen: number | null) =>
      q.choices.map((_, index) => optionMark(q, index, chosen));
    expect(marks(quiz(), null)).toEqual(['open', 'open', 'open']);
    expect(marks(quiz(), 0)).toEqual(['wrong', 'right', 'dim']);
    expect(marks(quiz(), 1)).toEqual(['dim', 'right', 'dim']);
    const noneCorrect = quiz({
      choices: quiz().choices.map((choice) => ({ ...choice, correct: false })),
    });
    expect(marks(noneCorrect, 1)).toEqual(['dim', 'wrong', 'dim']);
  });

  it('treats a stored choice outside the options as unanswered', () => {
    expect([validChoice(quiz(), 2), validChoice(quiz(), 3), validChoice(quiz(), -1)]).toEqual([
      2,
      null,
      null,
    ]);
  });
});
