/** The records of a live quiz room as the pages see them. */
import { MultilingualText } from '../core/languages';

export type LiveState = 'lobby' | 'question' | 'reveal' | 'ended';

export interface LivePlayer {
  playerId: string;
  displayName: string;
  score: number;
}

export interface LiveQuestion {
  index: number;
  stem: string;
  options: string[];
  seconds: number;
  /** The right option, once revealed. */
  correct?: number;
  /** How many players chose each option, once revealed. */
  counts?: number[];
}

/** A question as the host sends it and gets it back. */
export interface LiveQuestionSpec {
  stem: string;
  options: string[];
  correct: number;
  seconds: number;
}

export interface LiveMe {
  choice: number | null;
  correct: boolean | null;
  points: number;
  score: number;
  /** 1-based place among all players; 0 when the reply leaves it out. */
  rank: number;
}

export interface LiveSession {
  id: string;
  title: string;
  pin: string;
  state: LiveState;
  isHost: boolean;
  hostName: string;
  /** Best first: every player for the host, the best few for a player. */
  players: LivePlayer[];
  /** How many players joined, whether or not `players` lists them all. */
  playerCount: number;
  questionCount: number;
  currentQ: number;
  question?: LiveQuestion;
  answered: number;
  qStartedAt?: string;
  serverNow?: string;
  questions: LiveQuestionSpec[];
  me?: LiveMe;
}

/** One of the host's past or running rooms. */
export interface LiveHistoryEntry {
  id: string;
  title: string;
  createdAt: string;
  playerCount: number;
  questionCount: number;
  topName?: string;
  topScore: number;
  questions: LiveQuestionSpec[];
}

/** A room view with the local time it arrived at. */
export interface LiveView {
  session: LiveSession;
  at: number;
}

export type LiveAction = 'start' | 'reveal' | 'next' | 'end';

/** A book the host can take questions from. */
export interface LiveBook {
  id: string;
  title: MultilingualText;
  /** 0 when the reply leaves it out. */
  chapterCount: number;
}
