import { Injectable, computed, inject, linkedSignal } from '@angular/core';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE, readStorage, writeStorage } from '../../core/browser-globals';
import { SHARED_RULES } from '../../core/shared-rules';
import { BADGES } from './badges';
import {
  GameState,
  XP_PER_LEVEL,
  award,
  clampDailyGoal,
  gameKey,
  localDay,
  parseGameState,
  rollOver,
  withNewBadges,
} from './game-rules';

/**
 * XP, level, streak, daily goal and badges of the signed-in user. Kept on
 * this device only, per user; nothing of it goes to the backend.
 */
@Injectable({ providedIn: 'root' })
export class GamificationService {
  private readonly auth = inject(AuthService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);

  private readonly userId = computed(() => this.auth.user()?.id ?? null);
  /** Reloaded whenever the signed-in user changes; the defaults while nobody is. */
  private readonly game = linkedSignal<string | null, GameState>({
    source: this.userId,
    computation: (userId) => this.load(userId),
  });

  readonly state = this.game.asReadonly();
  readonly level = computed(() => this.game().level);
  readonly xp = computed(() => this.game().xp);
  readonly streak = computed(() => this.game().streakDays);
  /** Progress inside the current level. */
  readonly dailyProgress = computed(() => {
    const { xp, level } = this.game();
    const current = xp - (level - 1) * XP_PER_LEVEL;
    return { current, need: XP_PER_LEVEL, pct: current / XP_PER_LEVEL };
  });
  readonly todayGoalPct = computed(() => {
    const { todayXP, dailyGoal } = this.game();
    return dailyGoal === 0 ? 0 : Math.min(1, todayXP / dailyGoal);
  });
  readonly earnedBadges = computed(() => {
    const earned = this.game().badges;
    return BADGES.filter((badge) => earned.includes(badge.id));
  });
  readonly nextBadges = computed(() => {
    const earned = this.game().badges;
    return BADGES.filter((badge) => !earned.includes(badge.id)).slice(0, 3);
  });

  recordCorrect(): void {
    this.add(SHARED_RULES.xp.correct, true);
  }

  recordWrong(): void {
    this.add(SHARED_RULES.xp.wrong, false);
  }

  /**
   * Awards a stored answer the XP the backend granted it. An answer that earns
   * nothing (its question was answered right before) counts nowhere, so
   * answering again cannot farm XP or the counted-answer badges.
   */
  recordAnswer(correct: boolean, xp: number): void {
    if (xp > 0) this.add(xp, correct);
  }

  recordPerfectUnit(): void {
    const state = this.game();
    this.change(
      award(
        { ...state, perfectUnits: state.perfectUnits + 1 },
        SHARED_RULES.xp.perfect_unit,
        true,
        this.today(),
      ),
    );
  }

  /**
   * Raises the count of flawless units to what the backend recorded (on
   * another device, say), without XP: the badges that count them follow.
   */
  syncPerfectUnits(recorded: number): void {
    const state = this.game();
    if (recorded <= state.perfectUnits) return;
    this.change(withNewBadges({ ...state, perfectUnits: recorded }));
  }

  setDailyGoal(n: number): void {
    this.change({ ...this.game(), dailyGoal: clampDailyGoal(n) });
  }

  private add(points: number, correct: boolean): void {
    this.change(award(this.game(), points, correct, this.today()));
  }

  /** Takes a new state, rolled over to today, and persists it. */
  private change(next: GameState): void {
    const state = rollOver(next, this.today());
    this.game.set(state);
    this.persist(this.userId(), state);
  }

  private load(userId: string | null): GameState {
    const stored = parseGameState(
      userId === null ? null : readStorage(this.storage, gameKey(userId)),
    );
    const state = rollOver(stored, this.today());
    if (state !== stored) this.persist(userId, state);
    return state;
  }

  private persist(userId: string | null, state: GameState): void {
    if (userId !== null) writeStorage(this.storage, gameKey(userId), JSON.stringify(state));
  }

  private today(): string {
    return localDay(this.now());
  }
}
