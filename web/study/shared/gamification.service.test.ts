import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { MemoryStorage } from '../../core/testing';
import { GamificationService } from './gamification.service';
import { gameKey, levelFor, parseGameState } from './game-rules';
import { LearnerPrefsService } from '../../core/learner-prefs.service';
import { PREFS_KEY } from '../../core/learner-prefs';

/** Local noon of a day in March 2026, whatever the machine's time zone. */
const march = (day: number, hour = 12) => new Date(2026, 2, day, hour).getTime();

function setup(storage = new MemoryStorage(), userId: string | null = 'u1', start = march(1)) {
  const clock = { now: start };
  const user = signal<{ id: string } | null>(userId === null ? null : { id: userId });
  TestBed.resetTestingModule();
  TestBed.configureTestingModule({
    providers: [
      { provide: AuthService, useValue: { user } },
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => clock.now },
    ],
  });
  return {
    game: TestBed.inject(GamificationService),
    prefs: TestBed.inject(LearnerPrefsService),
    clock,
    user,
    storage,
  };
}

describe('GamificationService', () => {
  it('moves from level 1 to 2 at 100 XP and restarts the level progress', () => {
    expect([levelFor(0), levelFor(99), levelFor(100), levelFor(199), levelFor(200)]).toEqual([
      1, 1, 2, 2, 3,
    ]);
    const at99 = setup(new MemoryStorage({ [gameKey('u1')]: '{"xp":99,"level":1}' }));
    expect(at99.game.dailyProgress()).toEqual({ current: 99, need: 100, pct: 0.99 });
    const { game } = setup(new MemoryStorage({ [gameKey('u1')]: '{"xp":98,"level":1}' }));
    game.recordWrong();
    expect(game.xp()).toBe(100);
    expect(game.level()).toBe(2);
    expect(game.dailyProgress()).toEqual({ current: 0, need: 100, pct: 0 });
  });

  it('counts a streak over consecutive local days and earns streak-3 on the third', () => {
    const { game, clock } = setup();
    clock.now = march(1, 23);
    game.recordWrong();
    clock.now = march(2, 0);
    game.recordWrong();
    expect(game.state().badges).not.toContain('streak-3');
    clock.now = march(3, 8);
    game.recordWrong();
    expect(game.streak()).toBe(3);
    expect(game.state().badges).toContain('streak-3');
  });

  it('shows 0 after a whole missed day, and the next award starts again at 1', () => {
    const storage = new MemoryStorage();
    const first = setup(storage);
    first.game.recordCorrect();
    first.clock.now = march(2);
    first.game.recordCorrect();
    expect(first.game.streak()).toBe(2);

    // The next start is on the 4th: the 3rd passed without an award.
    const later = setup(storage, 'u1', march(4));
    expect(later.game.streak()).toBe(0);
    expect(later.game.state().todayXP).toBe(0);
    expect(parseGameState(storage.getItem(gameKey('u1'))).streakDays).toBe(0);
    later.game.recordWrong();
    expect(later.game.streak()).toBe(1);
  });

  it('keeps yesterday’s streak until the next award adds one', () => {
    const storage = new MemoryStorage();
    setup(storage).game.recordCorrect();
    const next = setup(storage, 'u1', march(2));
    expect(next.game.streak()).toBe(1);
    expect(next.game.state().todayXP).toBe(0);
    next.game.recordCorrect();
    expect(next.game.streak()).toBe(2);
  });

  it('earns daily-goal with the fifth correct answer of the day, not with a wrong one', () => {
    const { game } = setup();
    game.recordWrong();
    expect(game.state().badges).not.toContain('daily-goal');
    for (let i = 0; i < 4; i++) game.recordCorrect();
    expect(game.state().badges).not.toContain('daily-goal');
    game.recordCorrect();
    expect(game.state().badges).toContain('daily-goal');
    expect(game.todayGoalPct()).toBe(1);
  });

  it('clamps the daily goal and awards nothing for it', () => {
    const { game } = setup();
    game.setDailyGoal(5);
    expect(game.state().dailyGoal).toBe(10);
    game.setDailyGoal(900);
    expect(game.state().dailyGoal).toBe(500);
    expect(game.xp()).toBe(0);
  });

  it('counts a perfect unit as 50 XP of correct answers', () => {
    const { game } = setup();
    game.recordPerfectUnit();
    expect(game.state()).toMatchObject({ perfectUnits: 1, xp: 50, totalCorrect: 1 });
    expect(game.state().badges).toEqual(['first-step', 'perfect-unit', 'daily-goal']);
  });

  it('keeps each user’s state apart and stores nothing while nobody is signed in', () => {
    const { game, user, storage } = setup();
    game.recordCorrect();
    user.set({ id: 'u2' });
    expect(game.xp()).toBe(0);
    game.recordWrong();
    user.set(null);
    game.recordCorrect();
    user.set({ id: 'u1' });
    expect(game.xp()).toBe(10);
    expect(parseGameState(storage.getItem(gameKey('u2'))).xp).toBe(2);
    expect(storage.length).toBe(2);
  });

  it('falls back to the defaults when storage fails or holds no JSON', () => {
    const broken = setup(new MemoryStorage({}, true));
    broken.game.recordCorrect();
    expect(broken.game.xp()).toBe(10);
    const unreadable = setup(new MemoryStorage({ [gameKey('u1')]: '{oops' }));
    expect(unreadable.game.state()).toEqual(parseGameState(null));
    const partial = setup(new MemoryStorage({ [gameKey('u1')]: '{"xp":250,"level":3}' }));
    expect(partial.game.state()).toMatchObject({ xp: 250, level: 3, dailyGoal: 50, badges: [] });
  });
});

describe('LearnerPrefsService', () => {
  it('keeps an avatar per user and gives the default to others', () => {
    const { prefs, user, storage } = setup();
    prefs.setAvatar('🦉', 'navy');
    prefs.setTutor('mentor');
    expect(prefs.avatar()).toEqual({ emoji: '🦉', bg: 'navy' });
    user.set({ id: 'u2' });
    expect(prefs.pref().emoji).toBe('🦊');
    user.set(null);
    expect(prefs.avatar()).toBeNull();
    prefs.setAvatar('🐢', 'green');
    expect(JSON.parse(storage.getItem(PREFS_KEY) ?? '{}')).toEqual({
      u1: { emoji: '🦉', bg: 'navy', tutorCharacter: 'mentor', themePresetId: null },
    });
  });
});
