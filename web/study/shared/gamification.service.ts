import { Injectable, computed, effect, inject, linkedSignal, untracked } from '@angular/core';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE, readStorage, writeStorage } from '../../core/browser-globals';
import { BADGES } from './badges';
import { GameApi } from './game-api';
import {
  GameState,
  ServerGame,
  XP_PER_LEVEL,
  clampDailyGoal,
  gameKey,
  localDay,
  parseGameState,
  rollOver,
  withServerGame,
} from './game-rules';

/**
 * XP, level, streak, daily goal and badges of the signed-in user. The backend
 * keeps XP, level, streak and the counted answers per account and pays every
 * answer; this device keeps a copy per user as a cache, shown at start and
 * replaced whenever the backend sends its state. Nothing is earned here.
 */
@Injectable({ providedIn: 'root' })
export class GamificationService {
  private readonly auth = inject(AuthService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);
  private readonly api = inject(GameApi);
  /** Counts the backend states taken in, so that a slower refresh cannot undo a newer one. */
  private accepted = 0;

  private readonly userId = computed(() => this.auth.user()?.id ?? null);
  /** Reloaded whenever the signed-in user changes; the defaults while nobody is. */
  private readonly game = linkedSignal<string | null, GameState>({
    source: this.userId,
    computation: (userId) => this.load(userId),
  });

  /** Whether the backend has had its say for this user (answered, failed, or not asked). */
  private readonly syncedState = linkedSignal<string | null, boolean>({
    source: this.userId,
    computation: () => false,
  });

  readonly state = this.game.asReadonly();
  readonly synced = this.syncedState.asReadonly();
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

  constructor() {
    // Each signed-in learner's state comes from the backend once the cache is shown.
    effect(() => {
      if (this.userId() !== null) untracked(() => void this.refresh());
    });
  }

  /** Fetches the backend's state; the cache stays when the backend cannot be reached. */
  async refresh(): Promise<void> {
    const userId = this.userId();
    if (userId === null || !this.auth.backendBacked()) {
      this.syncedState.set(true);
      return;
    }
    const asked = this.accepted;
    try {
      const server = await this.api.state();
      // A state that an answer's reply brought in the meantime is newer.
      if (server && asked === this.accepted) this.accept(server, userId);
    } catch {
      // Offline or refused: the device's copy stands until the next answer or visit.
    }
    if (userId === this.userId()) this.syncedState.set(true);
  }

  /**
   * Shows the backend's state (from an answer's reply or a refresh) and
   * caches it, unless another user has signed in since it was asked for.
   */
  accept(server: ServerGame, userId: string | null = this.userId()): void {
    if (userId === null || userId !== this.userId()) return;
    this.accepted++;
    this.syncedState.set(true);
    this.change(withServerGame(this.game(), server, this.today()));
  }

  setDailyGoal(n: number): void {
    this.change({ ...this.game(), dailyGoal: clampDailyGoal(n) });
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
