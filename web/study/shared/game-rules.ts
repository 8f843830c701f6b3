/**
 * The game state as the client shows it: the backend's figures over the
 * device's cache, levels, days, badges and the day roll-over. What an answer
 * earns and how the streak moves are the backend's to decide.
 */
import { isRecord, num, text } from '../../core/backend';
import { BADGES, badgeEarned } from './badges';

export interface GameState {
  xp: number;
  level: number;
  streakDays: number;
  /** Local calendar day (YYYY-MM-DD) of the last award; empty before the first. */
  lastActiveDay: string;
  totalCorrect: number;
  totalWrong: number;
  perfectUnits: number;
  /** XP earned on `lastActiveDay`. */
  todayXP: number;
  dailyGoal: number;
  /** Earned badge ids, in the order earned. */
  badges: string[];
}

export const DEFAULT_GAME_STATE: Readonly<GameState> = {
  xp: 0,
  level: 1,
  streakDays: 0,
  lastActiveDay: '',
  totalCorrect: 0,
  totalWrong: 0,
  perfectUnits: 0,
  todayXP: 0,
  dailyGoal: 50,
  badges: [],
};

export const XP_PER_LEVEL = 100;
export const DAILY_GOAL_MIN = 10;
export const DAILY_GOAL_MAX = 500;

/** Storage key of one user's state. */
export function gameKey(userId: string): string {
  return `lumetra.game.v1.${userId}`;
}

export function levelFor(xp: number): number {
  return Math.max(1, Math.floor(xp / XP_PER_LEVEL) + 1);
}

/** The local calendar day of a moment, as YYYY-MM-DD. */
export function localDay(ms: number): string {
  const date = new Date(ms);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Whole days from day a to day b (both YYYY-MM-DD). */
export function dayDiff(a: string, b: string): number {
  return Math.round((Date.parse(b) - Date.parse(a)) / 86_400_000);
}

/** A stored state merged over the defaults; fields of the wrong type take their default. */
export function parseGameState(stored: string | null): GameState {
  let value: unknown;
  try {
    value = stored === null ? null : JSON.parse(stored);
  } catch {
    value = null;
  }
  const state: GameState = { ...DEFAULT_GAME_STATE, badges: [] };
  if (!isRecord(value)) return state;
  const numbers = [
    'xp',
    'level',
    'streakDays',
    'totalCorrect',
    'totalWrong',
    'perfectUnits',
    'todayXP',
    'dailyGoal',
  ] as const;
  for (const field of numbers) {
    const n = value[field];
    if (typeof n === 'number' && Number.isFinite(n)) state[field] = n;
  }
  if (typeof value['lastActiveDay'] === 'string') state.lastActiveDay = value['lastActiveDay'];
  if (Array.isArray(value['badges'])) {
    state.badges = value['badges'].filter((id): id is string => typeof id === 'string');
  }
  return state;
}

/**
 * The state as seen on `today`: after a whole missed day the streak shows 0,
 * and a new day starts with no XP. The same object when nothing changes.
 */
export function rollOver(state: GameState, today: string): GameState {
  if (state.lastActiveDay === '' || state.lastActiveDay === today) return state;
  const streak = dayDiff(state.lastActiveDay, today) > 1 ? 0 : state.streakDays;
  if (state.todayXP === 0 && state.streakDays === streak) return state;
  return { ...state, todayXP: 0, streakDays: streak };
}

/** The badges of the table not yet earned whose condition holds, appended in table order. */
export function withNewBadges(state: GameState): GameState {
  const earned = BADGES.filter(
    (badge) => !state.badges.includes(badge.id) && badgeEarned(badge.id, state),
  ).map((badge) => badge.id);
  return earned.length ? { ...state, badges: [...state.badges, ...earned] } : state;
}

/** The backend's game state of the signed-in learner (kept per account). */
export type ServerGame = Pick<
  GameState,
  | 'xp'
  | 'level'
  | 'streakDays'
  | 'lastActiveDay'
  | 'todayXP'
  | 'totalCorrect'
  | 'totalWrong'
  | 'perfectUnits'
>;

/** The backend's game state, or null when the value is not one (an older backend). */
export function mapServerGame(value: unknown): ServerGame | null {
  if (!isRecord(value) || typeof value['xp'] !== 'number') return null;
  const count = (field: string) => Math.max(0, num(value[field], 0));
  const xp = count('xp');
  return {
    xp,
    level: levelFor(xp),
    streakDays: count('streak_days'),
    lastActiveDay: text(value['last_active_day']),
    todayXP: count('today_xp'),
    totalCorrect: count('total_correct'),
    totalWrong: count('total_wrong'),
    perfectUnits: count('perfect_units'),
  };
}

/**
 * The cached state with the backend's figures in place of the device's, as
 * seen on `today`. The daily goal stays the device's; badges once earned stay,
 * and those the new figures reach are added.
 */
export function withServerGame(cached: GameState, server: ServerGame, today: string): GameState {
  return withNewBadges(rollOver({ ...cached, ...server }, today));
}

export function clampDailyGoal(n: number): number {
  if (!Number.isFinite(n)) return DEFAULT_GAME_STATE.dailyGoal;
  return Math.min(DAILY_GOAL_MAX, Math.max(DAILY_GOAL_MIN, Math.round(n)));
}
