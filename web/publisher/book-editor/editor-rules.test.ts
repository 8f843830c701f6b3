import { describe, expect, it } from 'vitest';

import {
  AnswerOption,
  addOption,
  markCorrect,
  moveSteps,
  nextOrder,
  normalisePayload,
  readText,
  removeOption,
  writeText,
} from './editor-rules';

const NOW = 1_700_000_000_000;
const correctness = (options: readonly AnswerOption[]) => options.map((option) => option.correct);

describe('normalisePayload', () => {
  it.each([
    {
      name: 'legacy choices with a numeric-text index',
      payload: { stem: 'Q', choices: ['a', 'b', 'c'], correct: '1' },
      ids: ['o1', 'o2', 'o3'],
      correct: [false, true, false],
    },
    {
      name: 'legacy choices with a numeric index',
      payload: { choices: [{ en: 'a', tr: 'A' }, 'b'], correct: 0 },
      ids: ['o1', 'o2'],
      correct: [true, false],
    },
    {
      name: 'legacy choices with no usable index keep none correct',
      payload: { choices: ['a', 'b'], correct: 'x' },
      ids: ['o1', 'o2'],
      correct: [false, false],
    },
    {
      name: 'one legacy choice starts over with two new options',
      payload: { choices: ['only'], correct: 0 },
      ids: [`o1-${NOW}`, `o2-${NOW}`],
      correct: [true, false],
    },
    {
      name: 'no choices at all',
      payload: { stem: 'Q' },
      ids: [`o1-${NOW}`, `o2-${NOW}`],
      correct: [true, false],
    },
  ])('$name', ({ payload, ids, correct }) => {
    const result = normalisePayload('quiz-mcq', payload, NOW);
    const options = result['options'] as AnswerOption[];
    expect(options.map((option) => option.id)).toEqual(ids);
    expect(correctness(options)).toEqual(correct);
    expect(result).not.toHaveProperty('choices');
    expect(result).not.toHaveProperty('correct');
  });

  it('keeps the texts of legacy choices and leaves the source untouched', () => {
    const payload = { choices: [{ en: 'a', tr: 'A' }, 'b'], correct: 1 };
    const options = normalisePayload('quiz-listening', payload, NOW)['options'] as AnswerOption[];
    expect(options.map((option) => option.text)).toEqual([{ en: 'a', tr: 'A' }, 'b']);
    expect(payload.choices).toHaveLength(2);
  });

  it('copies an options payload deeply and leaves other kinds alone', () => {
    const payload = { options: [{ id: 'x', text: { en: 'a' }, correct: true }] };
    const copy = normalisePayload('quiz-mcq', payload, NOW);
    (copy['options'] as AnswerOption[])[0].correct = false;
    expect(payload.options[0].correct).toBe(true);
    expect(normalisePayload('rich-text', { choices: ['a'] }, NOW)).toEqual({ choices: ['a'] });
  });
});

describe('answer options', () => {
  const three = (): AnswerOption[] => [
    { id: 'a', text: {}, correct: false },
    { id: 'b', text: {}, correct: true },
    { id: 'c', text: {}, correct: false },
  ];

  it('marks exactly one option correct', () => {
    expect(correctness(markCorrect(three(), 2))).toEqual([false, false, true]);
  });

  it('adds a wrong option with its position in the id, up to six', () => {
    const added = addOption(three(), NOW);
    expect(added[3]).toEqual({ id: `o4-${NOW}`, text: {}, correct: false });
    expect(correctness(added)).toEqual([false, true, false, false]);
    const six = addOption(addOption(added, NOW), NOW);
    expect(six).toHaveLength(6);
    expect(addOption(six, NOW)).toHaveLength(6);
  });

  it.each([
    { name: 'a wrong option', index: 0, ids: ['b', 'c'], correct: [true, false] },
    {
      name: 'the correct option moves the mark to the first left',
      index: 1,
      ids: ['a', 'c'],
      correct: [true, false],
    },
  ])('removing $name', ({ index, ids, correct }) => {
    const left = removeOption(three(), index);
    expect(left.map((option) => option.id)).toEqual(ids);
    expect(correctness(left)).toEqual(correct);
  });

  it('never goes below two options', () => {
    const two = removeOption(three(), 0);
    expect(removeOption(two, 0)).toEqual(two);
  });
});

describe('multilingual fields', () => {
  it.each([
    { value: undefined, lang: 'tr', read: '' },
    { value: 'plain', lang: 'tr', read: 'plain' },
    { value: { en: 'Hi' }, lang: 'tr', read: '' },
    { value: { en: 'Hi', tr: 'Selam' }, lang: 'tr', read: 'Selam' },
  ])('reads $value in $lang as "$read"', ({ value, lang, read }) => {
    expect(readText(value, lang)).toBe(read);
  });

  it.each([
    { value: 'Title', lang: 'tr', written: { en: 'Title', tr: 'Başlık' } },
    { value: 'Title', lang: 'en', written: { en: 'New' } },
    { value: '', lang: 'nl', written: { nl: 'Nieuw' } },
    { value: { en: 'A', tr: 'B' }, lang: 'nl', written: { en: 'A', tr: 'B', nl: 'Nieuw' } },
  ])('writes into $value in $lang', ({ value, lang, written }) => {
    const text = lang === 'tr' ? 'Başlık' : lang === 'en' ? 'New' : 'Nieuw';
    expect(writeText(value, lang, text)).toEqual(written);
  });
});

describe('orders', () => {
  it.each([
    { orders: [], next: 1 },
    { orders: [1, 2, 5], next: 6 },
    { orders: [-3], next: 1 },
  ])('after $orders comes $next', ({ orders, next }) => {
    expect(nextOrder(orders.map((order) => ({ order })))).toBe(next);
  });

  it('exchanges a block with its neighbour through a temporary order', () => {
    const blocks = [
      { id: 'a', order: 1 },
      { id: 'b', order: 2 },
      { id: 'c', order: 4 },
    ];
    expect(moveSteps(blocks, 1, -1)).toEqual([
      { id: 'b', order: 100_002 },
      { id: 'a', order: 2 },
      { id: 'b', order: 1 },
    ]);
    expect(moveSteps(blocks, 2, 1)).toEqual([]);
    expect(moveSteps(blocks, 0, -1)).toEqual([]);
  });
});
