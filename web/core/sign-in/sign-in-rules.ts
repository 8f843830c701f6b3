/**
 * The sign-in screens' own decisions: which text a failure shows, when a
 * button is enabled, and what the public catalogue says about a publisher.
 */
import { asList, asRecord, text } from '../backend';
import { LoginErrorKind } from '../auth.service';

/** What the sign-in page's alert shows. */
export type LoginAlert =
  | 'super_admin_mobile'
  | 'forbidden'
  | 'unreachable'
  | 'bad_credentials'
  | 'otp_required'
  | 'otp_invalid';

export function loginAlert(kind: LoginErrorKind | undefined): LoginAlert {
  switch (kind) {
    case 'otp_required':
      return 'otp_required';
    case 'otp_invalid':
      return 'otp_invalid';
    case 'super_admin_not_allowed_on_mobile':
      return 'super_admin_mobile';
    case 'forbidden':
      return 'forbidden';
    case 'server_unreachable':
      return 'unreachable';
    default:
      return 'bad_credentials';
  }
}

/** The branded page's error line: an unreachable server reads as a failed sign-in there. */
export function brandedLoginErrorKey(kind: LoginErrorKind | undefined): string {
  switch (kind) {
    case 'forbidden':
      return 'login.forbidden';
    case 'super_admin_not_allowed_on_mobile':
      return 'login.adminMobileTitle';
    case 'otp_required':
      return 'twofa.login.required';
    case 'otp_invalid':
      return 'twofa.login.invalid';
    default:
      return 'login.failed';
  }
}

const EMAIL_SHAPE = /^\S+@\S+\.\S+$/;

/** The reset request goes out only for something shaped like an address. */
export function canRequestReset(email: string, busy: boolean): boolean {
  return !busy && EMAIL_SHAPE.test(email.trim());
}

export const MIN_PASSWORD = 8;

export function canSaveNewPassword(pw: string, pw2: string, busy: boolean): boolean {
  return !busy && pw.length >= MIN_PASSWORD && pw === pw2;
}

export function resetRequestErrorKey(status: number): string {
  if (status === 400 || status === 429) return 'reset.tooMany';
  if (status === 0) return 'reset.offline';
  return 'reset.failed';
}

/** The failure text of saving a new password with a reset link; 401 is the expired link. */
export function resetSaveErrorKey(status: number): string {
  if (status === 401) return 'reset.linkExpired';
  if (status === 400) return 'reset.minLength';
  if (status === 0) return 'reset.offline';
  return 'reset.failed';
}

/** The first local check of a new password that fails, in order; null when all pass. */
export function firstPasswordProblem(
  pw: string,
  pw2: string,
  temporary: string | null,
): string | null {
  if (pw.length < MIN_PASSWORD) return 'firstpw.short';
  if (pw !== pw2) return 'firstpw.mismatch';
  if (temporary !== null && pw === temporary) return 'firstpw.same';
  return null;
}

export function firstPasswordErrorKey(status: number): string {
  return status === 401 ? 'firstpw.wrongCurrent' : 'firstpw.failed';
}

/** A publisher as its branded sign-in page knows it. */
export interface BrandedPublisher {
  /** The workspace to activate after sign-in; empty when only the branding named it. */
  id: string;
  slug: string;
  name: string;
  books: number;
}

/** The publisher behind a slug, from the public catalogue; null when it lists no book of it. */
export function publisherFromCatalogue(reply: unknown, slug: string): BrandedPublisher | null {
  const items = asList(reply)
    .map(asRecord)
    .filter((item) => text(item['publisher_slug']) === slug);
  const first = items[0];
  if (!first) return null;
  return {
    id: text(first['tenant_id']),
    slug,
    name: text(first['publisher_name']),
    books: items.length,
  };
}

/** Only an `https://` hero image is shown; quotes are removed so it cannot break out of `url("…")`. */
export function heroImageUrl(hero: string | undefined): string {
  return hero?.startsWith('https://') ? hero : '';
}

export function heroBackground(url: string): string {
  return url
    ? `linear-gradient(rgb(0 0 0 / 45%), rgb(0 0 0 / 45%)), url("${url.replace(/"/g, '')}") center / cover`
    : '';
}
