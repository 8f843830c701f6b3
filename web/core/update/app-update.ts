import { InjectionToken, inject } from '@angular/core';

import { WINDOW } from '../browser-globals';
import { runtimeKind } from '../runtime';

export interface UpdateProgress {
  received: number;
  total: number;
}

/**
 * What the release checker uses of the mobile shell: its application
 * information and the native update plug-in `AppUpdate`.
 */
export interface MobileUpdater {
  /** The installed app's version text and build number. */
  appInfo(): Promise<{ version: string; build: unknown }>;
  /**
   * Downloads the package and hands it to the system installer; rejects with
   * "needs_permission" in its code or message when installs from this source
   * must first be allowed.
   */
  install(options: { url: string; sha256: string }): Promise<void>;
  /** Progress events of the download; the returned function unsubscribes. */
  onProgress(listener: (progress: UpdateProgress) => void): Promise<() => void>;
}

type Plugin = Record<string, ((...args: unknown[]) => Promise<unknown>) | undefined>;

interface ShellGlobal {
  Plugins?: Record<string, Plugin | undefined>;
}

function method(shell: ShellGlobal, plugin: string, name: string) {
  const target = shell.Plugins?.[plugin];
  const fn = target?.[name];
  if (typeof fn !== 'function') throw new Error(`${plugin}.${name} unavailable`);
  return (...args: unknown[]) => fn.apply(target, args);
}

/** The updater reached through the plug-ins the shell registers on its global object. */
export function pluginUpdater(shell: ShellGlobal): MobileUpdater {
  return {
    appInfo: async () => {
      const info = (await method(shell, 'App', 'getInfo')()) as
        { version?: unknown; build?: unknown } | undefined;
      return { version: String(info?.version ?? ''), build: info?.build };
    },
    install: async (options) => {
      await method(shell, 'AppUpdate', 'install')(options);
    },
    onProgress: async (listener) => {
      const handle = (await method(shell, 'AppUpdate', 'addListener')('progress', listener)) as
        { remove?: () => unknown } | undefined;
      return () => void handle?.remove?.();
    },
  };
}

/** The mobile updater, present only inside the mobile shell. */
export const MOBILE_UPDATER = new InjectionToken<MobileUpdater | null>('mobile updater', {
  providedIn: 'root',
  factory: () => {
    const win = inject(WINDOW);
    if (runtimeKind(win) !== 'mobile') return null;
    return pluginUpdater((win as unknown as { Capacitor: ShellGlobal }).Capacitor);
  },
});
