import { Signal, computed, inject, signal } from '@angular/core';

import { errorStatus } from '../core/backend';
import { poller } from '../core/poller';
import {
  CLOCK,
  SESSION_STORAGE,
  readStorage,
  removeStorage,
  writeStorage,
} from '../core/browser-globals';
import { LiveSession, LiveView } from './live-quiz';
import { LiveQuizApi } from './live-quiz-api';
import { POLL_MS, TICK_MS, remainingMs } from './live-quiz-rules';

export interface LiveRoomOptions {
  /** Session-storage key of the room this tab is in. */
  storageKey: string;
  /** A refresh is skipped while this is true (an action of the page is under way). */
  paused?: () => boolean;
  /** Runs on every clock tick, after `now` moved. */
  tick?: () => void;
  /** The room went away (403 or 404 on a refresh); the room has already been left. */
  gone: () => void;
  /** A refresh brought a view; runs before it is shown. */
  arriving?: (next: LiveSession, previous: LiveSession | null) => void;
}

/** A room a page follows: its last view, the countdown clock and the polling. */
export interface LiveRoom {
  readonly view: Signal<LiveView | null>;
  readonly session: Signal<LiveSession | null>;
  readonly now: Signal<number>;
  /** The last refresh failed for another reason than the room going away. */
  readonly lost: Signal<boolean>;
  /** Milliseconds left on the open question. */
  readonly remaining: Signal<number>;
  /** The id of the room this tab was in, from session storage. */
  stored(): string | null;
  /** Shows the view, remembers the room and starts the timers. */
  enter(session: LiveSession): void;
  /** Shows a newer view of the room already entered (the answer to an action). */
  show(session: LiveSession): void;
  /** Stops the timers, forgets the room and clears the view. */
  leave(): void;
  /** Stops the timers only; the stored room stays, so coming back re-enters it. */
  pause(): void;
}

/** Call in a field initialiser: the timers stop when the page goes. */
export function liveRoom(options: LiveRoomOptions): LiveRoom {
  const api = inject(LiveQuizApi);
  const clock = inject(CLOCK);
  const storage = inject(SESSION_STORAGE);

  const view = signal<LiveView | null>(null);
  const now = signal(clock());
  const lost = signal(false);
  const ticker = poller(TICK_MS, () => {
    now.set(clock());
    options.tick?.();
  });
  const polling = poller(POLL_MS, () => void refresh());

  const stop = () => {
    ticker.stop();
    polling.stop();
  };

  const show = (session: LiveSession) => {
    view.set({ session, at: clock() });
    now.set(clock());
    if (session.state === 'ended') {
      stop();
      removeStorage(storage, options.storageKey);
    }
  };

  const leave = () => {
    stop();
    removeStorage(storage, options.storageKey);
    view.set(null);
    lost.set(false);
  };

  const refresh = async () => {
    const current = view();
    if (!current || options.paused?.()) return;
    try {
      const next = await api.get(current.session.id);
      if (view()?.session.id !== next.id) return;
      lost.set(false);
      options.arriving?.(next, view()?.session ?? null);
      show(next);
    } catch (error) {
      const status = errorStatus(error);
      if (status === 403 || status === 404) {
        leave();
        options.gone();
      } else {
        lost.set(true);
      }
    }
  };

  const session = computed(() => view()?.session ?? null);
  return {
    view: view.asReadonly(),
    session,
    now: now.asReadonly(),
    lost: lost.asReadonly(),
    remaining: computed(() => {
      const v = view();
      return v ? remainingMs(v.session, v.at, now()) : 0;
    }),
    stored: () => readStorage(storage, options.storageKey),
    enter: (s) => {
      stop();
      lost.set(false);
      writeStorage(storage, options.storageKey, s.id);
      show(s);
      if (s.state === 'ended') return;
      ticker.start();
      polling.start();
    },
    show,
    leave,
    pause: stop,
  };
}
