/** Figures of the learner's progress, badges and profile screens. */
import { MultilingualText } from '../../core/languages';
import { percent } from '../../core/numbers';
import { BADGES, Badge, badgeKey, badgeProgress } from '../shared/badges';
import { AnswerRecord, Book, Component, MasteryItem, StudyFigures } from '../shared/book';
import { GameState, XP_PER_LEVEL } from '../shared/game-rules';

/** A topic's mastery in whole percent. */
export function masteryPercent(score: number): number {
  return percent(score, 1);
}

export interface Counts {
  total: number;
  answered: number;
  correct: number;
}

export interface ChapterStats extends Counts {
  id: string;
  title: MultilingualText;
}

export interface BookStats extends Counts {
  book: Book;
  coverUrl: string;
  /** Only the chapters that hold questions. */
  chapters: ChapterStats[];
}

/** Questions, answered and correct per chapter and for the whole book. */
export function bookStats(
  book: Book,
  coverUrl: string,
  answers: ReadonlyMap<string, AnswerRecord>,
  isQuiz: (component: Component) => boolean,
): BookStats {
  const chapters: ChapterStats[] = [];
  for (const chapter of book.chapters) {
    const counts: Counts = { total: 0, answered: 0, correct: 0 };
    for (const page of chapter.pages) {
      for (const component of page.components) {
        if (!isQuiz(component)) continue;
        counts.total++;
        const answer = answers.get(component.id);
        if (!answer) continue;
        counts.answered++;
        if (answer.correct) counts.correct++;
      }
    }
    if (counts.total > 0) chapters.push({ id: chapter.id, title: chapter.title, ...counts });
  }
  return { book, coverUrl, ...sumCounts(chapters), chapters };
}

export function sumCounts(parts: readonly Counts[]): Counts {
  return parts.reduce(
    (sum, part) => ({
      total: sum.total + part.total,
      answered: sum.answered + part.answered,
      correct: sum.correct + part.correct,
    }),
    { total: 0, answered: 0, correct: 0 },
  );
}

export interface Totals extends Counts {
  /** Correct of answered; 0 when nothing is answered. */
  accuracy: number;
  /** Answered of all questions; 0 when there are none. */
  completion: number;
}

export function totals(books: readonly Counts[]): Totals {
  const sum = sumCounts(books);
  return {
    ...sum,
    accuracy: percent(sum.correct, sum.answered),
    completion: percent(sum.answered, sum.total),
  };
}

/** Topics below half mastery that have been tried, the first 8 in the backend's order. */
export function weakTopics(items: readonly MasteryItem[]): MasteryItem[] {
  return items.filter((item) => item.attempts > 0 && item.score < 0.5).slice(0, 8);
}

/** Topics at 60 % mastery or more that have been tried, the best 6 (ties keep their order). */
export function strongTopics(items: readonly MasteryItem[]): MasteryItem[] {
  return items
    .filter((item) => item.attempts > 0 && item.score >= 0.6)
    .sort((a, b) => b.score - a.score)
    .slice(0, 6);
}

/**
 * The "questions answered" and "accuracy" tiles of the progress and profile
 * pages, both from the backend's one count (never recounted here, so every
 * screen reads the same). Null shows "—": figures that did not load, or an
 * accuracy before any answer.
 */
export function answeredTiles(figures: StudyFigures | null): {
  answered: number | null;
  accuracy: number | null;
} {
  if (figures === null) return { answered: null, accuracy: null };
  return {
    answered: figures.answered,
    accuracy: figures.answered === 0 ? null : percent(figures.correct, figures.answered),
  };
}

/** The earned badges, newest first, at most 8. */
export function recentBadges(earned: readonly string[]): Badge[] {
  return [...earned]
    .reverse()
    .map((id) => BADGES.find((badge) => badge.id === id))
    .filter((badge): badge is Badge => badge !== undefined)
    .slice(0, 8);
}

export interface BadgeRow {
  id: string;
  emoji: string;
  /** Translation key prefix of the name and description. */
  key: string;
  earned: boolean;
  have: number;
  need: number;
  /** have of need in whole percent, for the bar. */
  pct: number;
}

/**
 * Every badge of the table: the earned ones first in table order, then the
 * rest, the closest to being earned first (ties in table order).
 */
export function badgeRows(state: GameState): BadgeRow[] {
  const rows = BADGES.map((badge): BadgeRow => {
    const { have, need } = badgeProgress(badge.id, state);
    return {
      id: badge.id,
      emoji: badge.emoji,
      key: badgeKey(badge.id),
      earned: state.badges.includes(badge.id),
      have,
      need,
      pct: percent(have, need),
    };
  });
  const share = (row: BadgeRow) => (row.need > 0 ? row.have / row.need : 1);
  return [
    ...rows.filter((row) => row.earned),
    ...rows.filter((row) => !row.earned).sort((a, b) => share(b) - share(a)),
  ];
}

/** XP still needed for the next level, and that level. */
export function nextLevel(xp: number, level: number): { n: number; level: number } {
  return { n: XP_PER_LEVEL - (xp - (level - 1) * XP_PER_LEVEL), level: level + 1 };
}
