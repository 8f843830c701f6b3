/** The device-local mirror of the learner's weak questions. */
import { isRecord, num, parseTime, text } from '../../core/backend';
import type { RetentionItem } from '../shared/book';

export const WEAK_QUEUE_KEY = 'lumetra.weak-queue.v1';

export interface WeakEntry {
  id: string;
  questionId: string;
  bookId: string;
  pageId: string;
  stem: string;
  wrongChoiceText: string;
  wrongCount: number;
  firstFailedAt: string;
  lastFailedAt: string;
  nextReviewAt: string;
  resolved: boolean;
}

/** A stored queue; anything unreadable counts as an empty one, unreadable entries are dropped. */
export function parseQueue(stored: string | null): WeakEntry[] {
  let value: unknown;
  try {
    value = stored === null ? [] : JSON.parse(stored);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).map((entry) => ({
    id: text(entry['id']),
    questionId: text(entry['questionId']),
    bookId: text(entry['bookId']),
    pageId: text(entry['pageId']),
    stem: text(entry['stem']),
    wrongChoiceText: text(entry['wrongChoiceText']),
    wrongCount: num(entry['wrongCount']),
    firstFailedAt: text(entry['firstFailedAt']),
    lastFailedAt: text(entry['lastFailedAt']),
    nextReviewAt: text(entry['nextReviewAt']),
    resolved: entry['resolved'] === true,
  }));
}

/**
 * The queue after a retention list: one entry per listed question (id, page,
 * stem and wrong choice kept from its old entry), and the entries the list no
 * longer names kept as they were.
 */
export function mergeRetention(
  entries: readonly WeakEntry[],
  items: readonly RetentionItem[],
): WeakEntry[] {
  const byQuestion = new Map(entries.map((entry) => [entry.questionId, entry] as const));
  for (const item of items) {
    const old = byQuestion.get(item.questionId);
    byQuestion.set(item.questionId, {
      id: old?.id ?? `wa-${item.id.slice(0, 8)}`,
      questionId: item.questionId,
      bookId: item.bookId,
      pageId: item.pageId ?? old?.pageId ?? '',
      stem: old?.stem ?? '',
      wrongChoiceText: old?.wrongChoiceText ?? '',
      wrongCount: item.wrongCount,
      firstFailedAt: item.firstFailedAt,
      lastFailedAt: item.lastFailedAt,
      nextReviewAt: item.nextReviewAt,
      resolved: item.resolved,
    });
  }
  return [...byQuestion.values()];
}

/** Unresolved entries whose review time has come. */
export function dueEntries(entries: readonly WeakEntry[], now: number): WeakEntry[] {
  return entries.filter((entry) => !entry.resolved && parseTime(entry.nextReviewAt) <= now);
}

export function openCount(entries: readonly WeakEntry[]): number {
  return entries.filter((entry) => !entry.resolved).length;
}
