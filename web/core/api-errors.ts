import { isApiError } from './backend';

/**
 * The backend's refusal codes (the `error` of its JSON error body) whose reason
 * the user reads in their own language, by translation key. A code missing here
 * falls back to the page's own texts.
 */
export const REASON_KEYS: ReadonlyMap<string, string> = new Map([
  ['forbidden', 'reason.forbidden'],
  ['quiz_started', 'reason.quizStarted'],
  ['own_quiz', 'reason.ownQuiz'],
  ['bad_score', 'reason.badScore'],
  ['due_required', 'reason.dueRequired'],
  ['bad_due_at', 'reason.badDue'],
  ['two_factor_on', 'reason.twoFactorOn'],
  ['otp_invalid', 'account.otpWrong'],
  ['last_owner', 'account.lastOwner'],
  ['pdf_encrypted', 'reason.pdfEncrypted'],
  ['pdf_no_text', 'reason.pdfNoText'],
  ['pdf_too_many_pages', 'reason.pdfTooManyPages'],
  ['pdf_too_much_text', 'reason.pdfTooMuchText'],
  ['pdf_too_demanding', 'reason.pdfTooDemanding'],
  ['pdf_book_too_large', 'reason.pdfBookTooLarge'],
  ['pdf_unreadable', 'reason.pdfUnreadable'],
]);

/** A page's own words for failures that carry no reason of their own. */
export interface FailureTexts {
  /** No answer at all. */
  network: string;
  /** A refusal that nothing below explains. */
  unknown: string;
  /** The page's texts by status; they go before the shared reasons. */
  statuses?: Readonly<Partial<Record<number, string>>>;
}

/**
 * The translation key telling why a backend call failed: the page's text for
 * the status, else the reason the backend gave, else the page's unknown-error
 * text. Without an answer it is always the page's network text.
 */
export function errorKey(error: unknown, texts: FailureTexts): string {
  if (!isApiError(error)) return texts.unknown;
  if (error.status === 0 || error.code === 'network') return texts.network;
  const byStatus = texts.statuses?.[error.status];
  if (byStatus) return byStatus;
  const reason = error.code === undefined ? undefined : REASON_KEYS.get(error.code);
  return reason ?? texts.unknown;
}
