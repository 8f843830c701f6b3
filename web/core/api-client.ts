import { Injectable, inject, signal } from '@angular/core';

import { ApiError, isRecord } from './backend';
import {
  CLOCK,
  FETCH,
  SESSION_STORAGE,
  WINDOW,
  readStorage,
  removeStorage,
  writeStorage,
} from './browser-globals';
import { apiUrl, clientHeaders, isPlatformUrl, platformOrigin, runtimeKind } from './runtime';

/** What the session owner reports after being asked for a fresh token. */
export type RenewOutcome = 'renewed' | 'none' | 'offline' | 'over';

/** The access token of this web-view session (the durable session is the session owner's). */
export const ACCESS_TOKEN_KEY = 'lumetra.access_token';
/** The token's expiry, exactly as handed to `setToken`. */
export const ACCESS_EXPIRES_KEY = 'lumetra.access_expires';

/** A token with less life left than this is renewed before the call goes out. */
export const EARLY_RENEWAL_MS = 300_000;

const AUTH_CALL = /\/auth\/(?:login|refresh|logout)(?:\?|$)/;
const NO_RETRY = /\/(?:auth\/login|me\/password)(?:\?|$)/;

/** Sign-in, renewal and sign-out calls: never renewed in advance or after a 401. */
export function isAuthCall(path: string): boolean {
  return AUTH_CALL.test(path);
}

/** Calls whose 401 means a wrong password, not an expired token. */
export function isNoRetryCall(path: string): boolean {
  return NO_RETRY.test(path);
}

/** The error record for a non-2xx response with the given body text. */
export function errorRecord(status: number, body: string): ApiError {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return { status, message: body };
  }
  const record: ApiError = { status };
  if (isRecord(parsed)) {
    if (parsed['error'] !== undefined && parsed['error'] !== null) {
      record.code = String(parsed['error']);
    }
    if (parsed['message'] !== undefined && parsed['message'] !== null) {
      record.message = String(parsed['message']);
    }
  }
  return record;
}

/** A 2xx body: nothing when empty, the JSON value when it parses, else the text itself. */
export function replyValue(body: string): unknown {
  if (body === '') return undefined;
  try {
    return JSON.parse(body);
  } catch {
    return body;
  }
}

function networkError(error: unknown): ApiError {
  return {
    status: 0,
    code: 'network',
    message: error instanceof Error ? error.message : String(error),
  };
}

interface Sent {
  response: Response;
  authorized: boolean;
}

/**
 * The one gateway to the backend's JSON API: attaches the access token and the
 * client header, renews the token shortly before it runs out, repeats a call
 * once after a renewal, and turns every failure into an `ApiError`.
 */
@Injectable({ providedIn: 'root' })
export class ApiClient {
  private readonly win = inject(WINDOW);
  private readonly fetchFn = inject(FETCH);
  private readonly storage = inject(SESSION_STORAGE);
  private readonly now = inject(CLOCK);

  private readonly tokenState = signal<string | null>(this.restoreToken());
  /** The current access token, or null. */
  readonly token = this.tokenState.asReadonly();

  /** When the token runs out (ms since the epoch); 0 is unknown and disables early renewal. */
  private expiresAt = 0;
  private unauthorizedHook: (() => void) | null = null;
  private renewHook: (() => Promise<RenewOutcome>) | null = null;

  setToken(token: string | null, expires?: string): void {
    const parsed = token && expires ? Date.parse(expires) : NaN;
    this.expiresAt = Number.isFinite(parsed) ? parsed : 0;
    this.tokenState.set(token);
    if (token) {
      writeStorage(this.storage, ACCESS_TOKEN_KEY, token);
      if (expires) writeStorage(this.storage, ACCESS_EXPIRES_KEY, expires);
    } else {
      removeStorage(this.storage, ACCESS_TOKEN_KEY);
      removeStorage(this.storage, ACCESS_EXPIRES_KEY);
    }
  }

  /** Called when the backend still refuses the token after the renewal attempt. */
  onUnauthorized(callback: () => void): void {
    this.unauthorizedHook = callback;
  }

  /** Asked for a fresh token before a call (early renewal) and after a 401. */
  onRenew(callback: () => Promise<RenewOutcome>): void {
    this.renewHook = callback;
  }

  get(path: string): Promise<unknown> {
    return this.request(path);
  }

  post(path: string, body?: unknown): Promise<unknown> {
    return this.request(path, withJson('POST', body));
  }

  put(path: string, body?: unknown): Promise<unknown> {
    return this.request(path, withJson('PUT', body));
  }

  patch(path: string, body?: unknown): Promise<unknown> {
    return this.request(path, withJson('PATCH', body));
  }

  del(path: string): Promise<unknown> {
    return this.request(path, { method: 'DELETE' });
  }

  async request(path: string, init: RequestInit = {}): Promise<unknown> {
    const renew = isAuthCall(path) ? null : this.renewHook;
    if (
      renew &&
      this.tokenState() &&
      this.expiresAt !== 0 &&
      this.expiresAt - this.now() < EARLY_RENEWAL_MS
    ) {
      await renew();
    }

    const first = await this.send(path, init);
    let response = first.response;
    if (response.status === 401 && first.authorized && !isNoRetryCall(path)) {
      const outcome: RenewOutcome = renew ? await renew() : 'none';
      if (outcome === 'renewed') ({ response } = await this.send(path, init));
      if (response.status === 401 && outcome !== 'offline') this.unauthorizedHook?.();
    }

    let body: string;
    try {
      body = await response.text();
    } catch (error) {
      throw networkError(error);
    }
    if (response.status < 200 || response.status > 299) {
      throw errorRecord(response.status, body);
    }
    return replyValue(body);
  }

  private async send(path: string, init: RequestInit): Promise<Sent> {
    const kind = runtimeKind(this.win);
    const full = path.startsWith('http');
    // The token and the client header are the platform's: a full address on
    // any other origin is fetched without them.
    const origin = platformOrigin(this.win);
    const toPlatform = !full || isPlatformUrl(path, kind, this.win.location.origin, origin);

    const headers = new Headers(init.headers);
    const token = this.tokenState();
    const authorized = toPlatform && !!token;
    if (authorized) headers.set('Authorization', `Bearer ${token}`);
    if (init.body !== undefined && init.body !== null && !headers.has('Content-Type')) {
      headers.set('Content-Type', 'application/json');
    }
    if (toPlatform) {
      for (const [name, value] of Object.entries(clientHeaders(kind))) headers.set(name, value);
    }

    const url = full ? path : apiUrl(path, kind, origin);
    try {
      const response = await this.fetchFn(url, { ...init, headers, credentials: 'include' });
      return { response, authorized };
    } catch (error) {
      throw networkError(error);
    }
  }

  private restoreToken(): string | null {
    const token = readStorage(this.storage, ACCESS_TOKEN_KEY);
    const expires = readStorage(this.storage, ACCESS_EXPIRES_KEY);
    if (!token || !expires) return null;
    const at = Date.parse(expires);
    return Number.isFinite(at) && at >= this.now() ? token : null;
  }
}

function withJson(method: string, body: unknown): RequestInit {
  return body === undefined ? { method } : { method, body: JSON.stringify(body) };
}
