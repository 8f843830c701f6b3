import { describe, expect, it } from 'vitest';

import { SHARED_RULES } from '../core/shared-rules';
import { LiveSession } from './live-quiz';
import {
  Picked,
  TIME_CHOICES,
  addPicked,
  candidateOf,
  codeDigits,
  joinErrorKey,
  ownQuestion,
  rankOf,
  remainingMs,
  revealDue,
  secondsLeft,
} from './live-quiz-rules';
import { mapSession } from './live-quiz-api';

const SERVER_START = Date.parse('2026-03-01T08:00:00.000Z');

function session(patch: Partial<LiveSession> = {}): LiveSession {
  return {
    ...mapSession({
      id: 'lq-1',
      state: 'question',
      q_started_at: '2026-03-01T08:00:00.000Z',
      server_now: '2026-03-01T08:00:00.000Z',
      question: { index: 0, stem: 'Q', options: ['a', 'b'], seconds: 20 },
      players: [
        { player_id: 'u1', display_name: 'Ada', score: 900 },
        { player_id: 'u2', display_name: 'Bob', score: 0 },
      ],
    }),
    ...patch,
  };
}

describe('remainingMs', () => {
  it('counts down on the backend clock even when the local clock is 30 s fast', () => {
    const fast = SERVER_START + 30_000;
    const s = session();
    expect(secondsLeft(remainingMs(s, fast, fast))).toBe(20);
    expect(remainingMs(s, fast, fast + 5_500)).toBe(14_500);
    expect(remainingMs(s, fast, fast + 25_000)).toBe(0);
  });

  it('is 0 outside an open question', () => {
    expect(remainingMs(session({ state: 'reveal' }), SERVER_START, SERVER_START)).toBe(0);
    expect(remainingMs(session({ question: undefined }), SERVER_START, SERVER_START)).toBe(0);
    expect(remainingMs(session({ qStartedAt: undefined }), SERVER_START, SERVER_START)).toBe(0);
  });
});

describe('picking questions', () => {
  const item = (n: number): Picked => ({
    key: `c-${n}`,
    stem: `S${n}`,
    options: ['a', 'b'],
    correct: 0,
  });

  it('keeps one copy of a question and at most 50', () => {
    const sixty = Array.from({ length: 60 }, (_, i) => item(i));
    const picked = addPicked([item(0)], sixty);
    expect(picked).toHaveLength(50);
    expect(picked.map((p) => p.key)).toEqual(sixty.slice(0, 50).map((p) => p.key));
  });

  it('sends an own question without its blank options, the marked one still marked', () => {
    const own = ownQuestion({ stem: ' 2 + 2? ', options: ['4', '', '5', ''], correct: 2 }, 'own-1');
    expect(own).toEqual({ key: 'own-1', stem: '2 + 2?', options: ['4', '5'], correct: 1 });
    expect(ownQuestion({ stem: 'x', options: ['4', '', '', ''], correct: 0 }, 'own-2')).toBeNull();
    expect(ownQuestion({ stem: 'x', options: ['4', '5', '', ''], correct: 2 }, 'own-3')).toBeNull();
    expect(ownQuestion({ stem: ' ', options: ['4', '5', '', ''], correct: 0 }, 'own-4')).toBeNull();
  });

  it('offers only multiple-choice book questions with 2 to 6 choices and a right one', () => {
    const choices = (n: number, right = 0) =>
      Array.from({ length: n }, (_, i) => ({ text: ` c${i} `, correct: i === right }));
    const cases: [string, string, string, ReturnType<typeof choices>, boolean][] = [
      ['plain', 'quiz-mcq', 'Stem', choices(4, 1), true],
      ['seven choices', 'quiz-mcq', 'Stem', choices(7), false],
      ['none correct', 'quiz-mcq', 'Stem', choices(4, -1), false],
      ['listening', 'quiz-listening', 'Stem', choices(3), false],
      ['blank stem', 'quiz-mcq', '  ', choices(3), false],
      ['one choice', 'quiz-mcq', 'Stem', choices(1), false],
    ];
    for (const [name, kind, stem, list, offered] of cases) {
      expect(candidateOf('k', kind, stem, list) !== null, name).toBe(offered);
    }
    expect(
      candidateOf('k', 'quiz-mcq', ' Stem ', [
        { text: '', correct: false },
        { text: ' b ', correct: true },
        { text: 'c', correct: true },
      ]),
    ).toEqual({ key: 'k', stem: 'Stem', options: ['—', 'b', 'c'], correct: 1 });
  });
});

describe('the room', () => {
  it('keeps only the digits of a typed code, six at most', () => {
    expect(codeDigits('12-34-56')).toBe('123456');
    expect(codeDigits('a1 b2c3')).toBe('123');
    expect(codeDigits('1234567')).toBe('123456');
  });

  it('ranks by the list, then by the backend rank of a learner past the top, else last', () => {
    expect(rankOf(session(), 'u2')).toBe(2);
    expect(rankOf(session(), 'u9')).toBe(2);
    const trimmed = mapSession({
      players: [{ player_id: 'u1', display_name: 'Ada', score: 900 }],
      player_count: 40,
      me: { score: 10, rank: 27 },
    });
    expect(rankOf(trimmed, 'u1')).toBe(1);
    expect(rankOf(trimmed, 'u27')).toBe(27);
    expect(rankOf({ ...trimmed, me: undefined }, 'u27')).toBe(40);
  });

  it('reveals once per question: when time is up or everybody answered', () => {
    expect(revealDue(session({ answered: 1 }), 5000, -1)).toBe(false);
    expect(revealDue(session({ answered: 2 }), 5000, -1)).toBe(true);
    expect(revealDue(session({ answered: 0 }), 0, -1)).toBe(true);
    expect(revealDue(session({ answered: 2 }), 0, 0)).toBe(false);
    expect(revealDue(session({ state: 'reveal', answered: 2 }), 0, -1)).toBe(false);
  });
});

describe('answer times', () => {
  it('offers only answer times the backend accepts', () => {
    const { seconds_min, seconds_max } = SHARED_RULES.live_quiz;
    for (const seconds of TIME_CHOICES) {
      expect(seconds).toBeGreaterThanOrEqual(seconds_min);
      expect(seconds).toBeLessThanOrEqual(seconds_max);
    }
  });
});

describe('joining', () => {
  it.each([
    [{ status: 409, code: 'quiz_started' }, 'reason.quizStarted'],
    [{ status: 409, code: 'own_quiz' }, 'reason.ownQuiz'],
    [{ status: 404, code: 'not_found' }, 'liveQuiz.notFound'],
    [{ status: 400, code: 'bad_request', message: 'Too many attempts' }, 'liveQuiz.tooMany'],
    [{ status: 400, code: 'bad_request', message: 'name too long' }, 'liveQuiz.joinFailed'],
    [{ status: 0, code: 'network' }, 'alert.networkError'],
  ])('after %j shows %s', (error, key) => {
    expect(joinErrorKey(error)).toBe(key);
  });
});
