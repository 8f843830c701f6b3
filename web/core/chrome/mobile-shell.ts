import { InjectionToken, inject } from '@angular/core';

import { WINDOW, readStorage, removeStorage, writeStorage } from '../browser-globals';
import { runtimeKind } from '../runtime';
import { SecureStore } from '../secure-store';

/**
 * What the client uses of the mobile shell's native side. Every call may
 * reject; callers swallow the failures.
 */
export interface MobileShell {
  setStatusBar(style: 'dark', background: string): Promise<void>;
  hideSplash(fadeMs: number): Promise<void>;
  /** Links the app is opened with while it runs. */
  onAppUrlOpen(listener: (url: string) => void): void;
  /** The link the app was launched with, if any. */
  launchUrl(): Promise<string | null>;
  /** The icon badge; 0 clears it. */
  setBadge(count: number): Promise<void>;
  /** Secure preferences (the platform keychain or keystore). */
  readonly secure: SecureStore;
}

type PluginCall = Record<string, ((options?: object) => Promise<unknown>) | undefined>;

interface ShellGlobal {
  Plugins?: Record<string, PluginCall | undefined>;
}

/** Calls a method of a shell plug-in; a missing plug-in or method rejects. */
function call(shell: ShellGlobal, plugin: string, method: string, options?: object) {
  const fn = shell.Plugins?.[plugin]?.[method];
  return typeof fn === 'function'
    ? fn.call(shell.Plugins?.[plugin], options)
    : Promise.reject(new Error(`${plugin}.${method} unavailable`));
}

/** The mobile shell reached through the plug-ins it registers on its global object. */
export function pluginShell(shell: ShellGlobal): MobileShell {
  return {
    setStatusBar: async (style, background) => {
      await call(shell, 'StatusBar', 'setStyle', { style: style === 'dark' ? 'DARK' : 'LIGHT' });
      await call(shell, 'StatusBar', 'setBackgroundColor', { color: background });
    },
    hideSplash: async (fadeMs) => {
      await call(shell, 'SplashScreen', 'hide', { fadeOutDuration: fadeMs });
    },
    onAppUrlOpen: (listener) => {
      const add = shell.Plugins?.['App']?.['addListener'] as
        ((event: string, fn: (data: { url?: string }) => void) => unknown) | undefined;
      if (typeof add === 'function') {
        add.call(shell.Plugins?.['App'], 'appUrlOpen', (data) => {
          if (typeof data?.url === 'string') listener(data.url);
        });
      }
    },
    launchUrl: async () => {
      const reply = (await call(shell, 'App', 'getLaunchUrl')) as { url?: unknown } | undefined;
      return typeof reply?.url === 'string' ? reply.url : null;
    },
    setBadge: async (count) => {
      await (count > 0 ? call(shell, 'Badge', 'set', { count }) : call(shell, 'Badge', 'clear'));
    },
    secure: {
      get: async (key) => {
        const reply = (await call(shell, 'SecureStorage', 'get', { key })) as
          { value?: unknown } | undefined;
        return typeof reply?.value === 'string' ? reply.value : null;
      },
      set: async (key, value) => {
        await call(shell, 'SecureStorage', 'set', { key, value });
      },
      remove: async (key) => {
        await call(shell, 'SecureStorage', 'remove', { key });
      },
    },
  };
}

/** The mobile shell, present only when its bridge reports a native platform. */
export const MOBILE_SHELL = new InjectionToken<MobileShell | null>('mobile shell', {
  providedIn: 'root',
  factory: () => {
    const win = inject(WINDOW);
    if (runtimeKind(win) !== 'mobile') return null;
    return pluginShell((win as unknown as { Capacitor: ShellGlobal }).Capacitor);
  },
});

/**
 * The session copy's store in the mobile shell: its secure preferences, and
 * local storage for any operation they fail.
 */
export function mobileSecureStore(shell: MobileShell, storage: Storage | null): SecureStore {
  return {
    get: (key) => shell.secure.get(key).catch(() => readStorage(storage, key)),
    set: (key, value) =>
      shell.secure.set(key, value).catch(() => writeStorage(storage, key, value)),
    remove: (key) => shell.secure.remove(key).catch(() => removeStorage(storage, key)),
  };
}
