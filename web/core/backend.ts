/**
 * What every backend call has in common: the error record that failed calls
 * reject with, and the small readers that services use to turn a snake_case
 * reply into a camelCase record with defaults, so that no page sees raw JSON.
 */

/** The value every failed `ApiClient` call rejects with. */
export interface ApiError {
  /** HTTP status of the final response; 0 when no response arrived. */
  status: number;
  /** `error` of a JSON error body; "network" without a response; absent otherwise. */
  code?: string;
  /** `message` of a JSON error body, the whole body when it is not JSON, or the transport's text. */
  message?: string;
}

export function isApiError(value: unknown): value is ApiError {
  return isRecord(value) && typeof value['status'] === 'number';
}

/** The status of a failure, or 0 when it is no `ApiError` (a transport or programming error). */
export function errorStatus(error: unknown): number {
  return isApiError(error) ? error.status : 0;
}

/** A JSON object (not an array, not null). */
export type JsonRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is JsonRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The value as an object; anything else counts as an empty one. */
export function asRecord(value: unknown): JsonRecord {
  return isRecord(value) ? value : {};
}

/** The value as a list; anything else counts as an empty one. */
export function asList(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** A text field; numbers are turned into text, anything else gives the default. */
export function text(value: unknown, fallback = ''): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return fallback;
}

/** An optional text field: absent unless it is a string (empty ones too when `keepEmpty`). */
export function optionalText(value: unknown, keepEmpty = true): string | undefined {
  return typeof value === 'string' && (keepEmpty || value !== '') ? value : undefined;
}

/** A numeric field; numeric strings count, anything else gives the default. */
export function num(value: unknown, fallback = 0): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : fallback;
}

/** A boolean field: only `true` is true. */
/** A number the server may leave out or send as null (nothing recorded): null then. */
export function optionalNum(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

export function flag(value: unknown): boolean {
  return value === true;
}

/** An optional boolean field: kept when it is a boolean, else absent. */
export function optionalFlag(value: unknown): boolean | undefined {
  return typeof value === 'boolean' ? value : undefined;
}

/** An ISO-8601 time as milliseconds since the epoch; NaN when it cannot be read. */
export function parseTime(value: unknown): number {
  return typeof value === 'string' && value !== '' ? Date.parse(value) : NaN;
}

/**
 * Percent-encodes one path segment or query value that comes from data
 * (ids, slugs), so that it cannot change which call is made.
 */
export function encodeId(id: string | number): string {
  return encodeURIComponent(String(id));
}

/**
 * `path` naming the workspace the call is about (`tenant_id`, after any query
 * it has already); unchanged without a workspace.
 */
export function inWorkspace(path: string, tenantId: string | null | undefined): string {
  if (!tenantId) return path;
  return `${path}${path.includes('?') ? '&' : '?'}tenant_id=${encodeId(tenantId)}`;
}
