import { InjectionToken } from '@angular/core';

/**
 * The browser's globals, each behind a token so that unit tests hand in fakes
 * instead of patching the real ones.
 */

/** The page's global scope (host and mobile bridges are looked up on it at call time). */
export const WINDOW = new InjectionToken<Window>('window', {
  providedIn: 'root',
  factory: () => window,
});

/** Local storage, or null where reading it throws (privacy modes, sandboxed frames). */
export const LOCAL_STORAGE = new InjectionToken<Storage | null>('local storage', {
  providedIn: 'root',
  factory: () => {
    try {
      return window.localStorage;
    } catch {
      return null;
    }
  },
});

/** Session storage, or null where reading it throws. */
export const SESSION_STORAGE = new InjectionToken<Storage | null>('session storage', {
  providedIn: 'root',
  factory: () => {
    try {
      return window.sessionStorage;
    } catch {
      return null;
    }
  },
});

/** The wall clock in milliseconds since the epoch. */
export const CLOCK = new InjectionToken<() => number>('clock', {
  providedIn: 'root',
  factory: () => () => Date.now(),
});

export interface Timers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  setInterval(callback: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export const TIMERS = new InjectionToken<Timers>('timers', {
  providedIn: 'root',
  factory: () => ({
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    setInterval: (callback, ms) => setInterval(callback, ms),
    clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
  }),
});

/** `fetch`, bound to the window so that it may be called detached. */
export const FETCH = new InjectionToken<typeof fetch>('fetch', {
  providedIn: 'root',
  factory: () => window.fetch.bind(window),
});

/** Reads a storage key; a missing store or a failing read gives null. */
export function readStorage(storage: Storage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes a storage key; failures (quota, privacy modes) are ignored. */
export function writeStorage(storage: Storage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The value then lives in memory only.
  }
}

/** Removes a storage key; failures are ignored. */
export function removeStorage(storage: Storage | null, key: string): void {
  try {
    storage?.removeItem(key);
  } catch {
    // Nothing to undo.
  }
}

/** The web view's system notifications. */
export interface NotificationApi {
  supported(): boolean;
  /** The current permission; "denied" where notifications are unsupported. */
  permission(): NotificationPermission;
  request(): Promise<NotificationPermission>;
  show(title: string, options: NotificationOptions): void;
}

export const NOTIFICATIONS = new InjectionToken<NotificationApi>('notifications', {
  providedIn: 'root',
  factory: () => {
    const api = () => (typeof Notification === 'function' ? Notification : null);
    return {
      supported: () => api() !== null,
      permission: () => api()?.permission ?? 'denied',
      request: async () => {
        const n = api();
        return n ? n.requestPermission() : 'denied';
      },
      show: (title, options) => {
        const N = api();
        if (N) new N(title, options);
      },
    };
  },
});
