import { errorKey } from '../core/api-errors';
import { errorStatus, isApiError } from '../core/backend';
import { SHARED_RULES } from '../core/shared-rules';
import { LiveQuestionSpec, LiveSession } from './live-quiz';

/** How often a room is fetched again, and how often its countdown moves. */
export const POLL_MS = 1500;
export const TICK_MS = 250;
export const TIME_CHOICES = [10, 20, 30, 45, 60] as const;
export const DEFAULT_SECONDS = 20;
/** A room's limits, which the backend applies too. */
const LIMITS = SHARED_RULES.live_quiz;
export const MAX_QUESTIONS = LIMITS.questions_max;
export const MAX_TITLE = LIMITS.title_max;
export const MAX_STEM = LIMITS.stem_max;
export const MAX_OPTION = LIMITS.option_max;
export const MAX_NAME = LIMITS.name_max;
export const CODE_LENGTH = LIMITS.code_length;
/** The countdown turns to the warning colour from here on. */
export const WARN_SECONDS = 5;
export const OPTION_COLOURS = ['#c0392b', '#1c4a8f', '#c58b00', '#13a05a', '#8c45b5', '#2a8f86'];
const LETTERS = 'ABCDEF';

/** Session storage: the room this tab hosts / has joined. */
export const HOST_ROOM_KEY = 'lumetra.liveQuiz.host';
export const PLAYER_ROOM_KEY = 'lumetra.liveQuiz.player';

export function optionLetter(index: number): string {
  return LETTERS[index] ?? String(index + 1);
}

export function optionColour(index: number): string {
  return OPTION_COLOURS[index % OPTION_COLOURS.length];
}

/**
 * Milliseconds left on the open question. The backend's clock decides: the
 * offset between its `server_now` and the local time the view arrived at is
 * applied to `now`, so a client with a wrong clock counts down in step.
 */
export function remainingMs(session: LiveSession, at: number, now: number): number {
  if (session.state !== 'question' || !session.qStartedAt || !session.question) return 0;
  const started = Date.parse(session.qStartedAt);
  const serverNow = session.serverNow ? Date.parse(session.serverNow) : NaN;
  if (!Number.isFinite(started)) return 0;
  const offset = Number.isFinite(serverNow) ? serverNow - at : 0;
  const deadline = started + session.question.seconds * 1000;
  return Math.max(0, deadline - (now + offset));
}

export function secondsLeft(ms: number): number {
  return Math.ceil(ms / 1000);
}

/** What typing into the code field leaves: its digits, at most six. */
export function codeDigits(input: string): string {
  return input.replace(/\D/g, '').slice(0, CODE_LENGTH);
}

/** A question the host has picked or may pick. */
export interface Picked {
  /** The component id of a book question; `own-N` for a written one. */
  key: string;
  stem: string;
  options: string[];
  correct: number;
}

/** The picked list with `more` appended (keys not yet in it), cut to the quiz's limit. */
export function addPicked(picked: readonly Picked[], more: readonly Picked[]): Picked[] {
  const keys = new Set(picked.map((p) => p.key));
  const out = [...picked];
  for (const p of more) {
    if (keys.has(p.key)) continue;
    keys.add(p.key);
    out.push(p);
  }
  return out.slice(0, MAX_QUESTIONS);
}

/** A choice of a book question, already in the current language. */
export interface CandidateChoice {
  text: string;
  correct: boolean;
}

/**
 * A book question as a live question, or null when it cannot be one: only
 * multiple-choice questions (not listening ones) with a stem, 2 to 6 choices
 * and at least one right choice; the first right choice counts.
 */
export function candidateOf(
  key: string,
  kind: string,
  stem: string,
  choices: readonly CandidateChoice[],
): Picked | null {
  if (kind !== 'quiz-mcq') return null;
  const trimmed = stem.trim();
  if (
    trimmed === '' ||
    choices.length < LIMITS.options_min ||
    choices.length > LIMITS.options_max
  ) {
    return null;
  }
  const correct = choices.findIndex((c) => c.correct);
  if (correct < 0) return null;
  return {
    key,
    stem: trimmed,
    options: choices.map((c) => c.text.trim() || '—'),
    correct,
  };
}

/** The written question's form. */
export interface OwnDraft {
  stem: string;
  options: string[];
  correct: number;
}

export function emptyDraft(): OwnDraft {
  return { stem: '', options: ['', '', '', ''], correct: 0 };
}

export function ownValid(draft: OwnDraft): boolean {
  return (
    draft.stem.trim() !== '' &&
    draft.options.filter((o) => o.trim() !== '').length >= LIMITS.options_min &&
    (draft.options[draft.correct] ?? '').trim() !== ''
  );
}

/** The written question without its blank options, the marked one still marked. */
export function ownQuestion(draft: OwnDraft, key: string): Picked | null {
  if (!ownValid(draft)) return null;
  const marked = draft.options[draft.correct].trim();
  const options = draft.options.map((o) => o.trim()).filter((o) => o !== '');
  return { key, stem: draft.stem.trim(), options, correct: options.indexOf(marked) };
}

export function toSpecs(picked: readonly Picked[], seconds: number): LiveQuestionSpec[] {
  return picked.map((p) => ({
    stem: p.stem,
    options: [...p.options],
    correct: p.correct,
    seconds,
  }));
}

/** Each option's share of the answers in percent; 0 when nobody answered. */
export function answerShares(counts: readonly number[]): number[] {
  const total = counts.reduce((sum, n) => sum + n, 0);
  return counts.map((n) => (total === 0 ? 0 : (n / total) * 100));
}

/** The 1-based place of the player: the caller's own as the backend ranked it, else their
 * place in the list, else last. */
export function rankOf(session: LiveSession, playerId: string): number {
  const index = session.players.findIndex((p) => p.playerId === playerId);
  if (index >= 0) return index + 1;
  return session.me && session.me.rank > 0 ? session.me.rank : session.playerCount;
}

/** Whether the host page should reveal the open question now (time up, or everybody answered). */
export function revealDue(session: LiveSession, msLeft: number, autoRevealed: number): boolean {
  if (session.state !== 'question' || !session.question) return false;
  if (session.question.index === autoRevealed) return false;
  const everybody = session.playerCount > 0 && session.answered >= session.playerCount;
  return msLeft <= 0 || everybody;
}

/** The failure text of a join: the backend's reason where it gave one. */
export function joinErrorKey(error: unknown): string {
  const message = isApiError(error) ? (error.message ?? '') : '';
  if (errorStatus(error) === 400 && message.toLowerCase().includes('too many')) {
    return 'liveQuiz.tooMany';
  }
  return errorKey(error, {
    network: 'alert.networkError',
    unknown: 'liveQuiz.joinFailed',
    statuses: { 404: 'liveQuiz.notFound' },
  });
}
