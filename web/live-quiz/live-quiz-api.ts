import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { AuthService } from '../core/auth.service';
import { asList, asRecord, encodeId, num, optionalText, text } from '../core/backend';
import { mapMultilingual } from '../core/languages';
import {
  LiveAction,
  LiveBook,
  LiveHistoryEntry,
  LiveMe,
  LivePlayer,
  LiveQuestion,
  LiveQuestionSpec,
  LiveSession,
  LiveState,
} from './live-quiz';
import { remainingMs } from './live-quiz-rules';

const STATES: readonly LiveState[] = ['lobby', 'question', 'reveal', 'ended'];

function numbers(value: unknown): number[] {
  return asList(value).map((n) => num(n));
}

function texts(value: unknown): string[] {
  return asList(value).map((t) => text(t));
}

export function mapSpec(value: unknown): LiveQuestionSpec {
  const r = asRecord(value);
  return {
    stem: text(r['stem']),
    options: texts(r['options']),
    correct: num(r['correct']),
    seconds: num(r['seconds'], 20),
  };
}

function mapQuestion(value: unknown): LiveQuestion | undefined {
  if (value === null || value === undefined) return undefined;
  const r = asRecord(value);
  const q: LiveQuestion = {
    index: num(r['index']),
    stem: text(r['stem']),
    options: texts(r['options']),
    seconds: num(r['seconds'], 20),
  };
  if (typeof r['correct'] === 'number') q.correct = r['correct'];
  if (Array.isArray(r['counts'])) q.counts = numbers(r['counts']);
  return q;
}

function mapPlayer(value: unknown): LivePlayer {
  const r = asRecord(value);
  return {
    playerId: text(r['player_id']),
    displayName: text(r['display_name']),
    score: num(r['score']),
  };
}

function mapMe(value: unknown): LiveMe | undefined {
  if (value === null || value === undefined) return undefined;
  const r = asRecord(value);
  return {
    choice: typeof r['choice'] === 'number' ? r['choice'] : null,
    correct: typeof r['correct'] === 'boolean' ? r['correct'] : null,
    points: num(r['points']),
    score: num(r['score']),
    rank: num(r['rank']),
  };
}

export function mapSession(value: unknown): LiveSession {
  const r = asRecord(value);
  const state = text(r['state']) as LiveState;
  const players = asList(r['players']).map(mapPlayer);
  return {
    id: text(r['id']),
    title: text(r['title']),
    pin: text(r['pin']),
    state: STATES.includes(state) ? state : 'ended',
    isHost: r['is_host'] === true,
    hostName: text(r['host_name']),
    players,
    playerCount: typeof r['player_count'] === 'number' ? r['player_count'] : players.length,
    questionCount: num(r['question_count']),
    currentQ: num(r['current_q']),
    question: mapQuestion(r['question']),
    answered: num(r['answered']),
    qStartedAt: optionalText(r['q_started_at'], false),
    serverNow: optionalText(r['server_now'], false),
    questions: asList(r['questions']).map(mapSpec),
    me: mapMe(r['me']),
  };
}

function mapBook(value: unknown): LiveBook {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    title: mapMultilingual(r['title']),
    chapterCount: num(r['chapter_count']),
  };
}

export function mapHistory(value: unknown): LiveHistoryEntry {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    title: text(r['title']),
    createdAt: text(r['created_at']),
    playerCount: num(r['player_count']),
    questionCount: num(r['question_count']),
    topName: optionalText(r['top_name'], false),
    topScore: num(r['top_score']),
    questions: asList(r['questions']).map(mapSpec),
  };
}

/** The live-quiz calls of the backend; every room call answers with the room. */
@Injectable({ providedIn: 'root' })
export class LiveQuizApi {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);

  /** Milliseconds left on the open question of a view that arrived at local time `at`. */
  readonly remainingMs = remainingMs;

  async create(title: string, questions: readonly LiveQuestionSpec[]): Promise<LiveSession> {
    return mapSession(
      await this.api.post(this.auth.workspacePath('/live-quiz'), { title, questions }),
    );
  }

  /** The books to take questions from. */
  async books(): Promise<LiveBook[]> {
    return asList(await this.api.get('/books')).map(mapBook);
  }

  async mine(): Promise<LiveHistoryEntry[]> {
    return asList(await this.api.get('/live-quiz')).map(mapHistory);
  }

  async join(pin: string, displayName: string): Promise<LiveSession> {
    return mapSession(await this.api.post('/live-quiz/join', { pin, display_name: displayName }));
  }

  async get(id: string): Promise<LiveSession> {
    return mapSession(await this.api.get(`/live-quiz/${encodeId(id)}`));
  }

  async advance(id: string, action: LiveAction): Promise<LiveSession> {
    return mapSession(await this.api.post(`/live-quiz/${encodeId(id)}/advance`, { action }));
  }

  async answer(id: string, qIndex: number, choice: number): Promise<void> {
    await this.api.post(`/live-quiz/${encodeId(id)}/answer`, { q_index: qIndex, choice });
  }
}
