import { InjectionToken, inject } from '@angular/core';

import { HOST_BRIDGE, HostBridge } from './host-bridge';

/**
 * A key-value store for secrets kept by the native side (the operating
 * system's credential store). Every operation rejects when no store is
 * available; callers then keep the secret in memory for this run only.
 */
export interface SecureStore {
  get(key: string): Promise<string | null>;
  set(key: string, value: string): Promise<void>;
  remove(key: string): Promise<void>;
}

/** The desktop host's store, reached through its `secure_*` commands. */
export function hostSecureStore(bridge: HostBridge): SecureStore {
  return {
    get: async (key) => {
      const value = await bridge.invoke('secure_get', { key });
      return typeof value === 'string' ? value : null;
    },
    set: async (key, value) => {
      await bridge.invoke('secure_set', { key, value });
    },
    remove: async (key) => {
      await bridge.invoke('secure_remove', { key });
    },
  };
}

/**
 * The secure store of the native runtime. The default serves the desktop
 * host; the mobile shell's integration provides its own store here.
 */
export const SECURE_STORE = new InjectionToken<SecureStore>('secure store', {
  providedIn: 'root',
  factory: () => hostSecureStore(inject(HOST_BRIDGE)),
});
