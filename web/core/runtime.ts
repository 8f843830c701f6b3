import { hostBridgeIn } from './host-bridge';

/** Where the client runs: inside the desktop host, inside the mobile shell, or in a browser tab. */
export type RuntimeKind = 'desktop' | 'mobile' | 'browser';

declare const QUILLARA_PLATFORM_ORIGIN: string;

/** The backend's origin, fixed at build time (angular.json `define`). */
export const PLATFORM_ORIGIN: string = QUILLARA_PLATFORM_ORIGIN.replace(/\/+$/, '');

/** Name of the header that tells the backend which native edition calls it. */
export const CLIENT_HEADER = 'X-Lumetra-Client';

interface MobileShell {
  isNativePlatform?: () => boolean;
}

/** Decided afresh on every call, because the bridges may be attached after start-up. */
export function runtimeKind(scope: object = globalThis): RuntimeKind {
  if (hostBridgeIn(scope)) return 'desktop';
  const shell = (scope as { Capacitor?: MobileShell }).Capacitor;
  try {
    if (typeof shell?.isNativePlatform === 'function' && shell.isNativePlatform() === true) {
      return 'mobile';
    }
  } catch {
    // A broken shell object is no native platform.
  }
  return 'browser';
}

export function isNativeRuntime(kind: RuntimeKind = runtimeKind()): boolean {
  return kind !== 'browser';
}

/**
 * The API base: `<platform origin>/api` in a native runtime (the page is not
 * served by the platform there), else `/api` on the page's own origin.
 */
export function apiBase(kind: RuntimeKind = runtimeKind(), origin = PLATFORM_ORIGIN): string {
  return isNativeRuntime(kind) ? `${origin}/api` : '/api';
}

/** Full request URL for an API path; `me` and `/me` address the same call. */
export function apiUrl(path: string, kind: RuntimeKind = runtimeKind(), origin = PLATFORM_ORIGIN) {
  return apiBase(kind, origin) + (path.startsWith('/') ? path : `/${path}`);
}

/** The identifying header of a native runtime; none in a browser. */
export function clientHeaders(kind: RuntimeKind = runtimeKind()): Record<string, string> {
  return isNativeRuntime(kind) ? { [CLIENT_HEADER]: kind } : {};
}

/**
 * Whether a full URL points at the platform: the platform origin in a native
 * runtime, the page's own origin in a browser. Only such URLs may carry the
 * access token and the client header.
 */
export function isPlatformUrl(
  url: string,
  kind: RuntimeKind,
  pageOrigin: string,
  origin = PLATFORM_ORIGIN,
): boolean {
  try {
    const target = new URL(url, pageOrigin);
    return target.origin === (isNativeRuntime(kind) ? new URL(origin).origin : pageOrigin);
  } catch {
    return false;
  }
}
