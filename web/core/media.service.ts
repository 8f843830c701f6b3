import { Injectable, effect, inject } from '@angular/core';

import { ApiClient } from './api-client';
import { AuthService } from './auth.service';
import { FETCH, WINDOW } from './browser-globals';
import { apiUrl, clientHeaders, runtimeKind } from './runtime';

const MEDIA_PREFIX = '/media/';

/**
 * The media endpoint's address for a protected media path, or null when the
 * path could step out of the media folder (dot segments, backslashes).
 * Each segment is encoded, so the path cannot add a query either.
 */
export function mediaFilePath(path: string): string | null {
  const segments = path.slice(MEDIA_PREFIX.length).split('/');
  const decoded = segments.map((segment) => {
    try {
      return decodeURIComponent(segment);
    } catch {
      return null;
    }
  });
  if (
    decoded.some(
      (segment) =>
        segment === null || segment === '.' || segment === '..' || segment.includes('\\'),
    )
  ) {
    return null;
  }
  return `/media/file/${(decoded as string[]).map((segment) => encodeURIComponent(segment)).join('/')}`;
}

/**
 * Loads protected media (`/media/…` paths) with the signed-in user's token and
 * hands out local object URLs. Loads of one path share one request; the
 * results are kept while the same user stays signed in, and released when the
 * user changes, since they were fetched with that user's access.
 */
@Injectable({ providedIn: 'root' })
export class MediaService {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);
  private readonly win = inject(WINDOW);
  private readonly fetchFn = inject(FETCH);

  private cache = new Map<string, Promise<string>>();
  private userId: string | null | undefined;

  constructor() {
    effect(() => {
      const userId = this.auth.user()?.id ?? null;
      if (this.userId !== undefined && userId !== this.userId) this.releaseAll();
      this.userId = userId;
    });
  }

  /** A URL for the element's `src`; the empty string when the media cannot be loaded. */
  resolve(path: string): Promise<string> {
    if (!path) return Promise.resolve('');
    if (!path.startsWith(MEDIA_PREFIX)) return Promise.resolve(path);
    let pending = this.cache.get(path);
    if (!pending) {
      const cache = this.cache;
      pending = this.load(path);
      cache.set(path, pending);
      pending.then((url) => {
        if (url === '' && cache.get(path) === pending) cache.delete(path);
      });
    }
    return pending;
  }

  private async load(path: string): Promise<string> {
    const file = mediaFilePath(path);
    if (file === null) return '';
    const kind = runtimeKind(this.win);
    const headers: Record<string, string> = { ...clientHeaders(kind) };
    const token = this.api.token();
    if (token) headers['Authorization'] = `Bearer ${token}`;
    try {
      const response = await this.fetchFn(apiUrl(file, kind), { headers });
      if (!response.ok) return '';
      return URL.createObjectURL(await response.blob());
    } catch {
      return '';
    }
  }

  private releaseAll(): void {
    const old = this.cache;
    this.cache = new Map();
    for (const pending of old.values()) {
      pending.then((url) => {
        if (url.startsWith('blob:')) URL.revokeObjectURL(url);
      });
    }
  }
}
