/** Pure rules of the question runner: its score, the groups of the summary and the progress. */
import { QuizItem } from '../shared/book';
import { percent } from '../../core/numbers';

/** The outcome of one question in a run. */
export interface RunResult {
  item: QuizItem;
  correct: boolean;
}

/** One row of the summary: a chapter's questions in this run. */
export interface TopicGroup {
  topic: string;
  correct: number;
  total: number;
}

/** Percentage of right answers, rounded half up; 0 when nothing was answered. */
export function runScore(results: readonly RunResult[]): number {
  if (results.length === 0) return 0;
  const correct = results.filter((result) => result.correct).length;
  return percent(correct, results.length);
}

/** One group per chapter title, in the order first met. */
export function topicGroups(
  results: readonly RunResult[],
  titleOf: (item: QuizItem) => string,
): TopicGroup[] {
  const groups = new Map<string, TopicGroup>();
  for (const { item, correct } of results) {
    const topic = titleOf(item);
    const group = groups.get(topic) ?? { topic, correct: 0, total: 0 };
    group.total += 1;
    if (correct) group.correct += 1;
    groups.set(topic, group);
  }
  return [...groups.values()];
}

/** The summary's heading for a score. */
export function resultHeadingKey(score: number): string {
  if (score >= 80) return 'runner.great';
  if (score >= 50) return 'runner.good';
  return 'runner.keepGoing';
}

/** How far the progress track is filled, from 0 to 1. */
export function runProgress(index: number, answered: boolean, count: number): number {
  return count === 0 ? 0 : Math.min(1, (answered ? index + 1 : index) / count);
}

/** Circumference of the summary's score ring (radius 52). */
export const RING_LENGTH = 326.7;
