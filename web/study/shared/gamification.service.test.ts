import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { MemoryStorage, deferred } from '../../core/testing';
import { GameApi } from './game-api';
import { GamificationService } from './gamification.service';
import { ServerGame, gameKey, levelFor, parseGameState } from './game-rules';
import { LearnerPrefsService } from '../../core/learner-prefs.service';
import { PREFS_KEY } from '../../core/learner-prefs';

/** Local noon of a day in March 2026, whatever the machine's time zone. */
const march = (day: number, hour = 12) => new Date(2026, 2, day, hour).getTime();

/** A backend state on a March day (YYYY-MM-DD), with a few counted answers. */
function server(xp: number, fields: Partial<ServerGame> = {}): ServerGame {
  return {
    xp,
    level: levelFor(xp),
    streakDays: 1,
    lastActiveDay: '2026-03-01',
    todayXP: 0,
    totalCorrect: 1,
    totalWrong: 0,
    perfectUnits: 0,
    ...fields,
  };
}

interface Setup {
  storage?: MemoryStorage;
  userId?: string | null;
  start?: number;
  backend?: boolean;
  state?: () => Promise<ServerGame | null>;
}

function setup(options: Setup = {}) {
  const storage = options.storage ?? new MemoryStorage();
  const userId = options.userId === undefined ? 'u1' : options.userId;
  const clock = { now: options.start ?? march(1) };
  const user = signal<{ id: string } | null>(userId === null ? null : { id: userId });
  const asked: Promise<ServerGame | null>[] = [];
  const state = options.state ?? (async () => null);
  TestBed.resetTestingModule();
  TestBed.configureTestingModule({
    providers: [
      { provide: AuthService, useValue: { user, backendBacked: signal(options.backend ?? true) } },
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => clock.now },
      {
        provide: GameApi,
        useValue: {
          state: () => {
            const reply = state();
            asked.push(reply);
            return reply;
          },
        },
      },
    ],
  });
  const game = TestBed.inject(GamificationService);
  TestBed.tick();
  const settle = async () => {
    await Promise.allSettled(asked);
    await Promise.resolve();
  };
  return { game, prefs: TestBed.inject(LearnerPrefsService), clock, user, storage, asked, settle };
}

const cached = (userId: string, state: object) =>
  new MemoryStorage({ [gameKey(userId)]: JSON.stringify(state) });

describe('GamificationService', () => {
  it('shows the cached state at start, then the backend’s once it answers', async () => {
    const reply = deferred<ServerGame | null>();
    const { game, storage, asked, settle } = setup({
      storage: cached('u1', { xp: 50, level: 1, dailyGoal: 20 }),
      state: () => reply.promise,
    });
    expect(game.xp()).toBe(50);
    expect(asked).toHaveLength(1);
    reply.resolve(server(130, { todayXP: 30, lastActiveDay: '2026-03-01' }));
    await settle();
    expect(game.xp()).toBe(130);
    expect(game.level()).toBe(2);
    expect(game.dailyProgress()).toEqual({ current: 30, need: 100, pct: 0.3 });
    // The device's own goal stays; the badges the backend's figures reach are added.
    expect(game.state().dailyGoal).toBe(20);
    expect(game.state().badges).toEqual(['first-step', 'daily-goal']);
    expect(parseGameState(storage.getItem(gameKey('u1'))).xp).toBe(130);
  });

  it('replaces a larger device count with the backend’s: nothing is earned here', async () => {
    const { game, settle } = setup({
      storage: cached('u1', { xp: 400, level: 5, badges: ['level-5'] }),
      state: async () => server(0, { totalCorrect: 0, lastActiveDay: '' }),
    });
    await settle();
    expect(game.xp()).toBe(0);
    expect(game.level()).toBe(1);
    // Badges once earned are kept.
    expect(game.state().badges).toEqual(['level-5']);
  });

  it('keeps the cache when the backend cannot be reached, and asks nothing offline', async () => {
    const failing = setup({
      storage: cached('u1', { xp: 40 }),
      state: () => Promise.reject(new Error('offline')),
    });
    await failing.settle();
    expect(failing.game.xp()).toBe(40);
    const offline = setup({ storage: cached('u1', { xp: 40 }), backend: false });
    await offline.game.refresh();
    expect(offline.asked).toHaveLength(0);
    expect(offline.game.xp()).toBe(40);
  });

  it('lets no slower refresh undo the state an answer brought', async () => {
    const reply = deferred<ServerGame | null>();
    const { game, settle } = setup({ state: () => reply.promise });
    game.accept(server(22));
    reply.resolve(server(10));
    await settle();
    expect(game.xp()).toBe(22);
  });

  it.each([
    ['yesterday: the streak stands, the day’s XP starts again', '2026-03-03', 4, 0],
    ['a whole day missed: the streak shows 0', '2026-03-02', 0, 0],
    ['today: as the backend says', '2026-03-04', 4, 30],
  ])('rolls the backend’s day over to the local day, %s', (_, lastActiveDay, streak, today) => {
    const { game } = setup({ start: march(4) });
    game.accept(server(200, { streakDays: 4, todayXP: 30, lastActiveDay }));
    expect(game.streak()).toBe(streak);
    expect(game.state().todayXP).toBe(today);
  });

  it('clamps the daily goal and awards nothing for it', () => {
    const { game } = setup();
    game.setDailyGoal(5);
    expect(game.state().dailyGoal).toBe(10);
    game.setDailyGoal(900);
    expect(game.state().dailyGoal).toBe(500);
    expect(game.xp()).toBe(0);
  });

  it('keeps each user’s state apart and takes no state for a user who left', async () => {
    const late = deferred<ServerGame | null>();
    let calls = 0;
    const { game, user, storage, settle } = setup({
      state: () => (++calls === 1 ? late.promise : Promise.resolve(server(2))),
    });
    user.set({ id: 'u2' });
    TestBed.tick();
    late.resolve(server(90)); // u1's reply, after u2 signed in
    await settle();
    expect(game.xp()).toBe(2);
    user.set(null);
    TestBed.tick();
    game.accept(server(500));
    expect(game.xp()).toBe(0);
    expect(storage.getItem(gameKey('u1'))).toBeNull();
    expect(parseGameState(storage.getItem(gameKey('u2'))).xp).toBe(2);
  });

  it('falls back to the defaults when storage fails or holds no JSON', () => {
    const broken = setup({ storage: new MemoryStorage({}, true) });
    broken.game.accept(server(10));
    expect(broken.game.xp()).toBe(10);
    const unreadable = setup({ storage: new MemoryStorage({ [gameKey('u1')]: '{oops' }) });
    expect(unreadable.game.state()).toEqual(parseGameState(null));
    const partial = setup({ storage: cached('u1', { xp: 250, level: 3 }) });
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
