import { percent } from '../numbers';
import { RuntimeKind } from '../runtime';

/** One platform's record of the release list (`GET /app/releases`). */
export interface ReleaseRecord {
  version: string;
  url: string;
  sha256: string;
  /** Desktop: Ed25519 signature in base64; "" when the release has none. */
  sig: string;
  /** Multilingual release notes, shown through the `pick` pipe. */
  notes?: string | Record<string, string>;
  /** Android: the build number of the offered package. */
  versionCode?: number;
}

export type UpdatePhase =
  'idle' | 'available' | 'downloading' | 'installing' | 'needs_permission' | 'error';

function versionNumbers(text: string): number[] {
  return text.split('.').map((piece) => {
    const digits = /^\d+/.exec(piece);
    return digits ? Number(digits[0]) : 0;
  });
}

/**
 * Whether version `a` is newer than `b`: numbers from each piece's leading
 * digits, missing positions count as 0 (so 1.2 equals 1.2.0), the first
 * unequal position decides.
 */
export function isNewerVersion(a: string, b: string): boolean {
  const left = versionNumbers(a);
  const right = versionNumbers(b);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const x = left[i] ?? 0;
    const y = right[i] ?? 0;
    if (x !== y) return x > y;
  }
  return false;
}

/** Download progress in whole percent (halves up, at most 100); null without a total. */
export function progressPercent(received: number, total: number): number | null {
  if (!Number.isFinite(received) || !Number.isFinite(total) || total <= 0) return null;
  return Math.min(100, percent(received, total));
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/**
 * This runtime's record of a release list (`desktop`, else `android`); null
 * when it is missing or has no download address.
 */
export function releaseFor(list: unknown, kind: RuntimeKind): ReleaseRecord | null {
  if (!isObject(list)) return null;
  const record = list[kind === 'desktop' ? 'desktop' : 'android'];
  if (!isObject(record) || !text(record['url'])) return null;
  const release: ReleaseRecord = {
    version: text(record['version']),
    url: text(record['url']),
    sha256: text(record['sha256']),
    sig: text(record['sig']),
  };
  const notes = record['notes'];
  if (typeof notes === 'string' || isObject(notes)) {
    release.notes = notes as ReleaseRecord['notes'];
  }
  if (typeof record['version_code'] === 'number') release.versionCode = record['version_code'];
  return release;
}

/** The text of an installation failure: its `code`, else its `message`, else the value. */
export function failureText(failure: unknown): string {
  if (isObject(failure) || failure instanceof Error) {
    const { code, message } = failure as { code?: unknown; message?: unknown };
    if (code !== undefined && code !== null && code !== '') return String(code);
    if (message !== undefined && message !== null && message !== '') return String(message);
  }
  return String(failure);
}
