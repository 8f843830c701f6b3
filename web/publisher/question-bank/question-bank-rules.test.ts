import { describe, expect, it } from 'vitest';

import { MultilingualText } from '../../core/languages';
import { Picker, resolveText } from '../../core/languages';
import { quizOf } from '../../study/shared/study-rules';
import { ContentBlock, ContentBook } from '../shared/publisher-records';
import {
  BankReader,
  PAGE_SIZE,
  csvCell,
  filterItems,
  questionItems,
  questionsCsv,
} from './question-bank-rules';

const pick: Picker = (value: MultilingualText) =>
  typeof value === 'string' ? value : (value['en'] ?? '');
const reader: BankReader = {
  quiz: (component) => quizOf(component, pick),
  text: (value) => resolveText(value, pick),
  pick,
  t: (key, params) => `${key}${params ? JSON.stringify(params) : ''}`,
  locale: 'en',
};

const option = (text: string, correct = false) => ({ id: text, text: { en: text }, correct });
const block = (id: string, kind: string, payload: Record<string, unknown>): ContentBlock => ({
  id,
  kind,
  order: 1,
  payload,
});

function bookWith(blocks: ContentBlock[]): ContentBook {
  return {
    id: 'b1',
    title: { en: 'Biology' },
    status: 'draft',
    chapters: [
      {
        id: 'c1',
        order: 3,
        title: {},
        pages: [{ id: 'p1', order: 2, title: { en: 'Cells' }, components: blocks }],
      },
    ],
  };
}

describe('question bank items', () => {
  it.each([
    {
      name: 'a sound question',
      block: block('q', 'quiz-mcq', {
        stem: { en: 'Q?' },
        options: [option('a', true), option('b')],
      }),
      issues: [],
    },
    {
      name: 'a stem of markup only',
      block: block('q', 'quiz-mcq', {
        stem: { en: '<p> </p>' },
        options: [option('a', true), option('b')],
      }),
      issues: ['pub.qbank.issue.noStem'],
    },
    {
      name: 'two of three options empty',
      block: block('q', 'quiz-mcq', {
        stem: 'Q',
        options: [option('a', true), option(''), option('')],
      }),
      issues: ['pub.qbank.issue.fewOptions'],
    },
    {
      name: 'no option marked',
      block: block('q', 'quiz-listening', { stem: 'Q', options: [option('a'), option('b')] }),
      issues: ['pub.qbank.issue.noCorrect'],
    },
    {
      name: 'one option and nothing else',
      block: block('q', 'quiz-mcq', { options: [option('a')] }),
      issues: ['pub.qbank.issue.noStem', 'pub.qbank.issue.fewOptions', 'pub.qbank.issue.noCorrect'],
    },
    {
      name: 'the older choices form',
      block: block('q', 'quiz-mcq', { stem: 'Q', choices: ['a', 'b'], correct: '1' }),
      issues: [],
    },
    {
      name: 'an unknown question kind, however empty',
      block: block('q', 'quiz-order', {}),
      issues: [],
    },
  ])('flags $name', ({ block: question, issues }) => {
    const [item] = questionItems([bookWith([question])], reader);
    expect(item.issues).toEqual(issues);
  });

  it('lists only question kinds, with fallback chapter title and plain texts', () => {
    const items = questionItems(
      [
        bookWith([
          block('t', 'rich-text', { html: '<p>x</p>' }),
          block('q', 'quiz-mcq', {
            stem: { en: '<p>What  is <em>ATP</em>?</p>' },
            choices: ['Energy', 'Water'],
            correct: 0,
          }),
        ]),
      ],
      reader,
    );
    expect(items).toHaveLength(1);
    expect(items[0]).toMatchObject({
      id: 'q',
      bookTitle: 'Biology',
      chapter: 'editor.newChapter{"n":3}',
      pageId: 'p1',
      page: 'Cells',
      stem: 'What is ATP ?',
      options: [
        { text: 'Energy', correct: true },
        { text: 'Water', correct: false },
      ],
    });
  });

  it('searches stems, options and titles without regard to case, beside the other filters', () => {
    const items = questionItems(
      [
        bookWith([
          block('q1', 'quiz-mcq', {
            stem: 'Mitosis',
            options: [option('Prophase', true), option('b')],
          }),
          block('q2', 'quiz-listening', { stem: 'Hear', options: [option('x'), option('y')] }),
        ]),
      ],
      reader,
    );
    const ids = (filter: Partial<Parameters<typeof filterItems>[1]>) =>
      filterItems(items, { q: '', bookId: '', kind: '', onlyIssues: false, ...filter }, 'en').map(
        (item) => item.id,
      );
    expect(ids({ q: '  PROPHASE ' })).toEqual(['q1']);
    expect(ids({ q: 'biology' })).toEqual(['q1', 'q2']);
    expect(ids({ kind: 'quiz-listening' })).toEqual(['q2']);
    expect(ids({ onlyIssues: true })).toEqual(['q2']);
    expect(ids({ bookId: 'other' })).toEqual([]);
    expect(PAGE_SIZE).toBe(60);
  });
});

describe('CSV export', () => {
  it.each([
    { value: 'plain', cell: '"plain"' },
    { value: 'say "hi"', cell: '"say ""hi"""' },
    { value: 'a, b', cell: '"a, b"' },
    { value: 'line\nbreak', cell: '"line\nbreak"' },
    { value: '=HYPERLINK("http://x.test","y")', cell: '"\'=HYPERLINK(""http://x.test"",""y"")"' },
    { value: '+1+cmd|x', cell: '"\'+1+cmd|x"' },
    { value: '-2+3', cell: '"\'-2+3"' },
    { value: '@SUM(A1)', cell: '"\'@SUM(A1)"' },
    { value: '\t=1', cell: '"\'\t=1"' },
    { value: '\r=1', cell: '"\'\r=1"' },
    { value: 'a=b', cell: '"a=b"' },
  ])('quotes $value', ({ value, cell }) => {
    expect(csvCell(value)).toBe(cell);
  });

  it('writes a header and one line per item with all and correct options', () => {
    const items = questionItems(
      [
        bookWith([
          block('q', 'quiz-mcq', {
            stem: 'Pick "one"',
            options: [option('a', true), option('b, c'), option('d', false)],
          }),
        ]),
      ],
      reader,
    );
    const lines = questionsCsv(items, (key) => key).split('\n');
    expect(lines).toEqual([
      '"pub.qbank.col.book","pub.qbank.col.chapter","pub.qbank.col.page","pub.qbank.type","quiz.question","pub.qbank.col.options","pub.qbank.col.answer"',
      '"Biology","editor.newChapter{""n"":3}","Cells","pub.qbank.kindMcq","Pick ""one""","a | b, c | d","a"',
    ]);
  });
});
