import { RetentionItem } from '../shared/book';
import { WeakEntry, dueEntries, mergeRetention, openCount, parseQueue } from './weak-queue-rules';

const item: RetentionItem = {
  id: '0123456789abcdef',
  questionId: 'q1',
  bookId: 'b1',
  wrongCount: 2,
  firstFailedAt: '2026-03-01T10:00:00Z',
  lastFailedAt: '2026-03-02T10:00:00Z',
  nextReviewAt: '2026-03-03T10:00:00Z',
  resolved: false,
};

const old: WeakEntry = {
  id: 'local-1',
  questionId: 'q1',
  bookId: 'b0',
  pageId: 'p9',
  stem: 'Which gas?',
  wrongChoiceText: 'Oxygen',
  wrongCount: 1,
  firstFailedAt: '',
  lastFailedAt: '',
  nextReviewAt: '',
  resolved: false,
};

describe('weak-question queue', () => {
  it('makes new entries from retention items with a short id', () => {
    expect(mergeRetention([], [{ ...item, pageId: 'p1' }])).toEqual([
      {
        ...item,
        id: 'wa-01234567',
        pageId: 'p1',
        stem: '',
        wrongChoiceText: '',
      },
    ]);
  });

  it('keeps id, page, stem and wrong choice of an existing entry and leaves unlisted ones', () => {
    const other = { ...old, id: 'local-2', questionId: 'q2' };
    const merged = mergeRetention([old, other], [item]);
    expect(merged).toEqual([
      {
        ...item,
        id: 'local-1',
        pageId: 'p9',
        stem: 'Which gas?',
        wrongChoiceText: 'Oxygen',
      },
      other,
    ]);
  });

  it('counts due and open entries, leaving resolved ones out', () => {
    const entries = [
      { ...old, nextReviewAt: '2026-03-01T00:00:00Z' },
      { ...old, nextReviewAt: '2026-03-01T00:00:00Z', resolved: true },
      { ...old, nextReviewAt: '2026-04-01T00:00:00Z' },
    ];
    expect(dueEntries(entries, Date.parse('2026-03-02T00:00:00Z'))).toEqual([entries[0]]);
    expect(openCount(entries)).toBe(2);
  });

  it('reads unreadable storage as an empty queue', () => {
    expect(parseQueue('{broken')).toEqual([]);
    expect(parseQueue('{"a":1}')).toEqual([]);
    expect(parseQueue(null)).toEqual([]);
    expect(parseQueue(JSON.stringify([old, 5]))).toEqual([old]);
  });
});
