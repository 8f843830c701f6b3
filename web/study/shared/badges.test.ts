import { readFileSync } from 'node:fs';

import { BADGES, badgeKey, badgeProgress } from './badges';
import { DEFAULT_GAME_STATE, GameState } from './game-rules';

describe('badges', () => {
  it('are named and described in every fully translated language', () => {
    const missing = ['en', 'tr', 'nl'].flatMap((code) => {
      const texts = JSON.parse(readFileSync(`public/i18n/${code}.json`, 'utf8'));
      return BADGES.flatMap((badge) =>
        ['name', 'desc']
          .map((part) => `${badgeKey(badge.id)}.${part}`)
          .filter((key) => !(key in texts))
          .map((key) => `${code}: ${key}`),
      );
    });
    expect(missing).toEqual([]);
  });

  it('report progress capped at the need, with the daily goal as need', () => {
    const state: GameState = {
      ...DEFAULT_GAME_STATE,
      totalCorrect: 12,
      streakDays: 2,
      todayXP: 80,
      dailyGoal: 60,
    };
    expect(badgeProgress('ten-correct', state)).toEqual({ have: 10, need: 10 });
    expect(badgeProgress('fifty-correct', state)).toEqual({ have: 12, need: 50 });
    expect(badgeProgress('streak-3', state)).toEqual({ have: 2, need: 3 });
    expect(badgeProgress('daily-goal', state)).toEqual({ have: 60, need: 60 });
    expect(badgeProgress('no-such-badge', state)).toEqual({ have: 0, need: 1 });
  });
});
