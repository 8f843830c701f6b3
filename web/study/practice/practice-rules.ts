/**
 * Pure rules of the practice screens: the mistakes set, the review list and
 * its "when" texts, and the smart test's pools, shares and mix.
 */
import { parseTime } from '../../core/backend';
import { AnswerRecord, Enrollment, QuizItem, RetentionItem } from '../shared/book';
import { lastAnswers, latestAnswers } from '../shared/study-rules';

/** A uniform random number in [0, 1), as `Math.random` gives. */
export type Random = () => number;

/** A uniformly shuffled copy (Fisher–Yates: each place from the last down swaps with one at or before it). */
export function shuffle<T>(list: readonly T[], random: Random = Math.random): T[] {
  const copy = [...list];
  for (let i = copy.length - 1; i > 0; i--) {
    // The clamp keeps a source that returns 1 inside the list.
    const j = Math.min(i, Math.floor(random() * (i + 1)));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

/**
 * The questions whose latest answer is wrong (unanswered ones are no
 * mistakes), of one chapter when one is given, in random order.
 */
export function mistakesSet(
  items: readonly QuizItem[],
  answers: readonly AnswerRecord[],
  chapterId: string | null,
  random: Random = Math.random,
): QuizItem[] {
  const latest = latestAnswers(answers);
  const wrong = items.filter(
    (item) =>
      latest.get(item.component.id)?.correct === false &&
      (chapterId === null || item.chapter.id === chapterId),
  );
  return shuffle(wrong, random);
}

/** One question that the retention list brings back. */
export interface ReviewEntry {
  item: QuizItem;
  /** The next review time in milliseconds since the epoch (NaN when unreadable). */
  at: number;
  wrongCount: number;
}

/**
 * The retention items whose question is among the loaded books' questions,
 * earliest review first; an unreadable time sorts last. Resolved items are
 * kept: every item the backend lists is shown.
 */
export function reviewEntries(
  retention: readonly RetentionItem[],
  items: readonly QuizItem[],
): ReviewEntry[] {
  const byId = new Map(items.map((item) => [item.component.id, item] as const));
  const entries: ReviewEntry[] = [];
  for (const entry of retention) {
    const item = byId.get(entry.questionId);
    if (item) {
      entries.push({ item, at: parseTime(entry.nextReviewAt), wrongCount: entry.wrongCount });
    }
  }
  const key = (at: number) => (Number.isNaN(at) ? Infinity : at);
  return entries.sort((a, b) => key(a.at) - key(b.at));
}

/** The list split at a moment: the questions due by then, and the entries scheduled later. */
export function splitReview(
  entries: readonly ReviewEntry[],
  now: number,
): { due: QuizItem[]; later: ReviewEntry[] } {
  return {
    due: entries.filter((entry) => entry.at <= now).map((entry) => entry.item),
    later: entries.filter((entry) => !(entry.at <= now)),
  };
}

/** How far away a later review is, as a translation key and its number. */
export interface WhenText {
  key: 'review.inMinutes' | 'review.inHours' | 'review.inDays';
  n: number;
}

/** The "when" of a later review; null when its time is unreadable. */
export function whenText(at: number, now: number): WhenText | null {
  if (!Number.isFinite(at)) return null;
  const minutes = Math.round((at - now) / 60_000);
  if (minutes < 60) return { key: 'review.inMinutes', n: Math.max(1, minutes) };
  if (minutes < 1440) return { key: 'review.inHours', n: Math.round(minutes / 60) };
  return { key: 'review.inDays', n: Math.round(minutes / 1440) };
}

/** A book's questions by the learner's last answer: none, wrong, right. */
export interface Pools {
  fresh: QuizItem[];
  weak: QuizItem[];
  known: QuizItem[];
}

export const EMPTY_POOLS: Pools = { fresh: [], weak: [], known: [] };

/** Sorts the questions into pools by their answer; a later entry of the list replaces an earlier one. */
export function buildPools(items: readonly QuizItem[], answers: readonly AnswerRecord[]): Pools {
  const last = lastAnswers(answers);
  const pools: Pools = { fresh: [], weak: [], known: [] };
  for (const item of items) {
    const answer = last.get(item.component.id);
    if (!answer) pools.fresh.push(item);
    else if (answer.correct) pools.known.push(item);
    else pools.weak.push(item);
  }
  return pools;
}

export function poolSize(pools: Pools): number {
  return pools.fresh.length + pools.weak.length + pools.known.length;
}

/** How many of t questions come from each pool: half new and three tenths wrong, halves rounded up. */
export function shares(t: number): { fresh: number; weak: number; known: number } {
  // Whole-number forms of round(t × 0.5) and round(t × 0.3), free of floating-point error.
  const fresh = Math.floor((t + 1) / 2);
  const weak = Math.floor((3 * t + 5) / 10);
  return { fresh, weak, known: t - fresh - weak };
}

/**
 * A test of min(size, pool size) questions: each pool's share drawn at
 * random, any shortfall filled from the questions not yet drawn, the whole
 * list shuffled.
 */
export function mixTest(pools: Pools, size: number, random: Random = Math.random): QuizItem[] {
  const t = Math.min(size, poolSize(pools));
  const share = shares(t);
  const taken = [
    ...shuffle(pools.fresh, random).slice(0, share.fresh),
    ...shuffle(pools.weak, random).slice(0, share.weak),
    ...shuffle(pools.known, random).slice(0, share.known),
  ];
  if (taken.length < t) {
    const used = new Set(taken);
    const rest = [...pools.fresh, ...pools.weak, ...pools.known].filter((item) => !used.has(item));
    taken.push(...shuffle(rest, random).slice(0, t - taken.length));
  }
  return shuffle(taken, random);
}

/** The book a smart test starts on: the requested one when enrolled, else the first, else none. */
export function startBook(enrollments: readonly Enrollment[], requested: string | null): string {
  if (requested !== null && enrollments.some((entry) => entry.bookId === requested)) {
    return requested;
  }
  return enrollments[0]?.bookId ?? '';
}
