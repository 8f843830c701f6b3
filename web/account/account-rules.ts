/**
 * The account page's own decisions: initials, which buttons are enabled,
 * which text a failure shows, the device's notification address and the
 * deletion's confirmation word.
 */
import { errorKey } from '../core/api-errors';
import { ApiError, isApiError } from '../core/backend';
import { dayKey } from '../core/dates';

/** The largest photo accepted before anything is uploaded (5 MiB). */
export const MAX_PHOTO_BYTES = 5 * 1024 * 1024;
export const MIN_PASSWORD = 8;
export const MAX_DISPLAY_NAME = 80;
/** Where this client's own notification registrations point; the mobile shell's differ. */
export const NOTIFY_PREFIX = 'lumetra://notify/';

/** The six interface languages the profile offers. */
export const PROFILE_LOCALES: readonly { code: string; name: string }[] = [
  { code: 'tr', name: 'Türkçe' },
  { code: 'en', name: 'English' },
  { code: 'nl', name: 'Nederlands' },
  { code: 'de', name: 'Deutsch' },
  { code: 'fr', name: 'Français' },
  { code: 'ar', name: 'العربية' },
];

/** First letters of the first two words, upper-cased; "?" for an empty name. */
export function initials(name: string): string {
  const letters = name
    .split(/\s+/)
    .filter((word) => word !== '')
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? '')
    .join('')
    .toLocaleUpperCase();
  return letters || '?';
}

export function canSaveProfile(displayName: string, busy: boolean): boolean {
  const name = displayName.trim();
  return !busy && name !== '' && Array.from(name).length <= MAX_DISPLAY_NAME;
}

export interface PasswordForm {
  current: string;
  next: string;
  repeat: string;
}

export function passwordMismatch(form: PasswordForm): boolean {
  return form.repeat !== '' && form.repeat !== form.next;
}

export function canChangePassword(form: PasswordForm, busy: boolean): boolean {
  return (
    !busy && form.current !== '' && form.next.length >= MIN_PASSWORD && form.next === form.repeat
  );
}

/** The status of a failure, read from the error record (or its message, for older records). */
function failedWith(error: unknown, ...statuses: number[]): boolean {
  if (!isApiError(error)) return false;
  const record: ApiError = error;
  return (
    statuses.includes(record.status) ||
    statuses.some((status) => (record.message ?? '').includes(String(status)))
  );
}

export function passwordErrorKey(error: unknown): string {
  return failedWith(error, 401, 403) ? 'account.pwWrong' : 'account.saveFailed';
}

/** Any card's failure: the backend's reason where it gave one, else the card's own text. */
export function accountErrorKey(error: unknown): string {
  return errorKey(error, { network: 'account.saveFailed', unknown: 'account.saveFailed' });
}

export function otpErrorKey(error: unknown): string {
  return failedWith(error, 400, 401) ? 'account.otpWrong' : accountErrorKey(error);
}

export function deleteErrorKey(error: unknown): string {
  if (isApiError(error) && error.code === 'last_owner') return 'account.lastOwner';
  return failedWith(error, 401, 403) ? 'account.pwWrong' : accountErrorKey(error);
}

/** Exactly six characters, as the authenticator shows them. */
export function canConfirmCode(code: string, busy: boolean): boolean {
  return !busy && code.length === 6;
}

/** The confirmation typed for deleting: the word, ignoring surrounding blanks and letter case. */
export function deletionConfirmed(typed: string, word: string): boolean {
  return typed.trim().toLocaleLowerCase() === word.trim().toLocaleLowerCase() && word.trim() !== '';
}

/** This device's notification address: the start of its user agent, letters and digits only. */
export function notifyEndpoint(userAgent: string): string {
  return NOTIFY_PREFIX + userAgent.slice(0, 40).replace(/[^A-Za-z0-9]/g, '-');
}

/** The photo check before any upload: null when it may go, else the message key. */
export function photoProblem(file: { size: number; type: string }): string | null {
  if (file.size > MAX_PHOTO_BYTES) return 'account.photoTooBig';
  if (!['image/png', 'image/jpeg', 'image/webp'].includes(file.type)) return 'account.photoFailed';
  return null;
}

/** `Quillara-export-<YYYY-MM-DD>.json` for the given time. */
export function exportFileName(now: number): string {
  return `Quillara-export-${dayKey(now)}.json`;
}
