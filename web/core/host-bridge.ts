import { InjectionToken, inject } from '@angular/core';

import { WINDOW } from './browser-globals';

/**
 * The desktop host's command bridge. The host injects it as
 * `window.__QUILLARA_HOST__` before the client starts; each command takes a
 * JSON argument object and resolves with its JSON result or rejects with the
 * host's error text.
 */
export interface HostBridge {
  invoke(command: string, args?: object): Promise<unknown>;
  /** The backend origin the host was configured with (its content policy admits it). */
  readonly platformOrigin?: string;
}

declare global {
  interface Window {
    __QUILLARA_HOST__?: HostBridge;
  }
}

/** The bridge object in a global scope, when the page runs inside the desktop host. */
export function hostBridgeIn(scope: object): HostBridge | null {
  const bridge = (scope as { __QUILLARA_HOST__?: unknown }).__QUILLARA_HOST__;
  return typeof bridge === 'object' &&
    bridge !== null &&
    typeof (bridge as HostBridge).invoke === 'function'
    ? (bridge as HostBridge)
    : null;
}

/**
 * The bridge as a service. The global is looked up on every call, so a page
 * that gains the object later (test harnesses define it after loading) is
 * still served; without a host every command rejects with "unavailable".
 */
export const HOST_BRIDGE = new InjectionToken<HostBridge>('desktop host bridge', {
  providedIn: 'root',
  factory: () => {
    const win = inject(WINDOW);
    return {
      invoke: (command, args) => {
        const bridge = hostBridgeIn(win);
        return bridge
          ? bridge.invoke(command, args ?? {})
          : Promise.reject(new Error('unavailable'));
      },
    };
  },
});
