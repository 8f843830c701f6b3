import { hostBridgeIn } from './host-bridge';

/** Where the client runs: inside the desktop host, inside the mobile shell, or in a browser tab. */
export type RuntimeKind = 'desktop' | 'mobile' | 'browser';

declare const QUILLARA_PLATFORM_ORIGIN: string;

/**
 * The backend origin built into the client (angular.json `define`): the mobile
 * shell's. The desktop host names its own, see `platformOrigin`.
 */
export const PLATFORM_ORIGIN: string = QUILLARA_PLATFORM_ORIGIN.replace(/\/+$/, '');

/**
 * The backend origin of this run. Inside the desktop host it is the one the
 * host was configured with and hands over on its bridge (its content policy
 * admits that origin and no other); elsewhere, or when the bridge names no
 * usable origin, the built-in one.
 */
export function platformOrigin(scope: object = globalThis): string {
  const named: unknown = hostBridgeIn(scope)?.platformOrigin;
  if (typeof named !== 'string') return PLATFORM_ORIGIN;
  try {
    const origin = new URL(named).origin;
    return origin === named.replace(/\/+$/, '') ? origin : PLATFORM_ORIGIN;
  } catch {
    return PLATFORM_ORIGIN;
  }
}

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
export function apiBase(kind: RuntimeKind = runtimeKind(), origin = platformOrigin()): string {
  return isNativeRuntime(kind) ? `${origin}/api` : '/api';
}

/** Full request URL for an API path; `me` and `/me` address the same call. */
export function apiUrl(path: string, kind: RuntimeKind = runtimeKind(), origin = platformOrigin()) {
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
  origin = platformOrigin(),
): boolean {
  try {
    const target = new URL(url, pageOrigin);
    return target.origin === (isNativeRuntime(kind) ? new URL(origin).origin : pageOrigin);
  } catch {
    return false;
  }
}
