/**
 * Fakes of the browser globals for unit tests (see browser-globals.ts). Only
 * test files import this module.
 */
import { Provider } from '@angular/core';

import { FETCH, LOCAL_STORAGE, SESSION_STORAGE, WINDOW } from './browser-globals';
import { HostBridge } from './host-bridge';
import { resolveText } from './languages';

/** An in-memory `Storage`; `failing` makes every access throw, as in locked-down browsers. */
export class MemoryStorage implements Storage {
  private readonly items = new Map<string, string>();

  constructor(
    initial: Record<string, string> = {},
    private readonly failing = false,
  ) {
    for (const [key, value] of Object.entries(initial)) this.items.set(key, value);
  }

  get length(): number {
    return this.items.size;
  }

  clear(): void {
    this.check();
    this.items.clear();
  }

  getItem(key: string): string | null {
    this.check();
    return this.items.get(key) ?? null;
  }

  key(index: number): string | null {
    return [...this.items.keys()][index] ?? null;
  }

  removeItem(key: string): void {
    this.check();
    this.items.delete(key);
  }

  setItem(key: string, value: string): void {
    this.check();
    this.items.set(key, String(value));
  }

  private check(): void {
    if (this.failing) throw new Error('storage unavailable');
  }
}

export interface FakeWindowOptions {
  /** The desktop host's bridge, which makes the runtime "desktop". */
  host?: HostBridge;
  /** A mobile shell that reports a native platform. */
  mobile?: boolean;
  /** The page's own origin. */
  origin?: string;
}

/** The browser globals a service under test reads: `fetch`, a stand-in window and empty storages. */
export function browserFakes(fetch: typeof globalThis.fetch): Provider[] {
  return [
    { provide: FETCH, useValue: fetch },
    { provide: WINDOW, useValue: fakeWindow() },
    { provide: LOCAL_STORAGE, useValue: new MemoryStorage() },
    { provide: SESSION_STORAGE, useValue: new MemoryStorage() },
  ];
}

/** A stand-in for `window` with just what the services read. */
export function fakeWindow(options: FakeWindowOptions = {}): Window {
  const win: Record<string, unknown> = {
    location: { origin: options.origin ?? 'http://client.localhost' },
    navigator: { userAgent: 'unit-test' },
    crypto: { randomUUID: () => '00000000-0000-4000-8000-000000000000' },
  };
  if (options.host) win['__QUILLARA_HOST__'] = options.host;
  if (options.mobile) win['Capacitor'] = { isNativePlatform: () => true };
  return win as unknown as Window;
}

export interface FetchCall {
  url: string;
  method: string;
  headers: Headers;
  body: string | undefined;
  init: RequestInit;
}

export type FetchHandler = (call: FetchCall) => Response | Promise<Response>;

/** A `fetch` that records every call and answers through `handler`. */
export function fakeFetch(handler: FetchHandler): { fetch: typeof fetch; calls: FetchCall[] } {
  const calls: FetchCall[] = [];
  const fetchFn = async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const call: FetchCall = {
      url: String(input),
      method: init.method ?? 'GET',
      headers: new Headers(init.headers),
      body: typeof init.body === 'string' ? init.body : undefined,
      init,
    };
    calls.push(call);
    return handler(call);
  };
  return { fetch: fetchFn as typeof fetch, calls };
}

export function jsonResponse(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { 'Content-Type': 'application/json' },
  });
}

export function textResponse(status: number, body = ''): Response {
  return new Response(status === 204 ? null : body, { status });
}

/** A promise with its settle functions, for replies that the test releases later. */
export function deferred<T>(): {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
} {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** The fake translator: the key, then its parameters as JSON after a space. */
export function t(key: string, params?: object): string {
  return params ? `${key} ${JSON.stringify(params)}` : key;
}

/** The key with its non-empty parameters as JSON right after it. */
export function tCompact(key: string, params?: object): string {
  return params && Object.keys(params).length ? `${key}${JSON.stringify(params)}` : key;
}

/** A text as is, or the English of a multilingual one ('' without). */
export function pick(value: unknown): string {
  return typeof value === 'string'
    ? value
    : ((value as Record<string, string> | null | undefined)?.['en'] ?? '');
}

/** A stand-in for I18nService in English with the fake translator given. */
export function fakeI18n(translate: (key: string, params?: object) => string = t) {
  return {
    lang: () => 'en',
    pick,
    text: (value: unknown) => resolveText(value, pick),
    t: translate,
  };
}
