import { BADGES, badgeKey, badgeProgress } from './badges';
import { DEFAULT_GAME_STATE, GameState } from './game-rules';

describe('badges', () => {
  it('derive their translation keys from their ids', () => {
    expect(BADGES.map((badge) => badgeKey(badge.id))).toEqual([
      'badges.firstStep',
      'badges.tenCorrect',
      'badges.fiftyCorrect',
      'badges.streak3',
      'badges.streak7',
      'badges.streak30',
      'badges.perfectUnit',
      'badges.perfect5',
      'badges.level5',
      'badges.level10',
      'badges.dailyGoal',
    ]);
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
