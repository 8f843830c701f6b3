import { parseTime } from './backend';

/** Day, short month and year. */
export const DAY_MONTH_YEAR: Intl.DateTimeFormatOptions = {
  day: 'numeric',
  month: 'short',
  year: 'numeric',
};

/** Hours and minutes, two digits each. */
export const HOURS_MINUTES: Intl.DateTimeFormatOptions = { hour: '2-digit', minute: '2-digit' };

/** A backend time with the given fields in the given language; an em dash when it cannot be read. */
export function formatTime(at: string, lang: string, fields: Intl.DateTimeFormatOptions): string {
  const time = parseTime(at);
  return Number.isNaN(time) ? '—' : new Intl.DateTimeFormat(lang, fields).format(time);
}
