import { parseTime } from './backend';

const DAY_MS = 86_400_000;

/** The calendar day of a moment as the backend keys days: YYYY-MM-DD in UTC. */
export function dayKey(at: number): string {
  return new Date(at).toISOString().slice(0, 10);
}

/** The last `count` UTC days up to and including the day of `now`, oldest first. */
export function lastDays(count: number, now: number): string[] {
  return Array.from({ length: count }, (_, i) => dayKey(now - (count - 1 - i) * DAY_MS));
}

/** Day, short month and year. */
export const DAY_MONTH_YEAR: Intl.DateTimeFormatOptions = {
  day: 'numeric',
  month: 'short',
  year: 'numeric',
};

/** Day and short month. */
export const DAY_MONTH: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'short' };

/** Hours and minutes, two digits each, on the 24-hour clock. */
export const HOURS_MINUTES: Intl.DateTimeFormatOptions = {
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
};

/**
 * The two styles every screen writes dates in: short is day and short month
 * ("17 Dec"), long adds the year ("17 Dec 2026"); either may carry the time.
 */
export type DateStyle = 'short' | 'long';

/** The fields of a style, with hours and minutes when `withTime`. */
export function dateStyle(style: DateStyle, withTime = false): Intl.DateTimeFormatOptions {
  const fields = style === 'short' ? DAY_MONTH : DAY_MONTH_YEAR;
  return withTime ? { ...fields, ...HOURS_MINUTES } : fields;
}

/**
 * The language of the screens that keep English dates whatever the interface
 * language (messages, the weekly report, assignment due dates): day before
 * month, English month names.
 */
export const FIXED_ENGLISH = 'en-GB';

/** English dates read day first everywhere, the same as the screens that keep English dates. */
function dateLocale(lang: string): string {
  return lang === 'en' ? FIXED_ENGLISH : lang;
}

/**
 * A moment with the given fields in the given language (the interface
 * language, unless a screen keeps one fixed form); an em dash when it is no
 * date, and the ISO day when the language cannot format it.
 */
export function formatDate(
  at: Date | number,
  lang: string,
  fields: Intl.DateTimeFormatOptions = DAY_MONTH_YEAR,
): string {
  const time = typeof at === 'number' ? at : at.getTime();
  if (!Number.isFinite(time)) return '—';
  try {
    return new Intl.DateTimeFormat(dateLocale(lang), fields).format(time);
  } catch {
    return dayKey(time);
  }
}

/** A backend time with the given fields in the given language; an em dash when it cannot be read. */
export function formatTime(
  at: string,
  lang: string,
  fields: Intl.DateTimeFormatOptions = DAY_MONTH_YEAR,
): string {
  return formatDate(parseTime(at), lang, fields);
}

/** A calendar day key (YYYY-MM-DD), the same day in every time zone; an em dash when unreadable. */
export function formatDay(
  day: string,
  lang: string,
  fields: Intl.DateTimeFormatOptions = DAY_MONTH_YEAR,
): string {
  const at = /^\d{4}-\d{2}-\d{2}$/.test(day) ? Date.parse(`${day}T12:00:00Z`) : NaN;
  return formatDate(at, lang, { ...fields, timeZone: 'UTC' });
}
