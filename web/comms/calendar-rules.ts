/** Calendar grids and items in the device's local time, kept apart from the DOM. */

/** A day of the week as `Date.getDay()` counts it: 0 is Sunday. */
export type Weekday = 0 | 1 | 2 | 3 | 4 | 5 | 6;

export type ItemKind = 'event' | 'lesson' | 'exam' | 'deadline' | 'assignment';

export interface CalendarItem {
  id: string;
  kind: ItemKind;
  title: string;
  start: Date;
  allDay: boolean;
  /** The user's own event, which they may delete. */
  own: boolean;
}

/** Weeks start on Monday in every language; weekday names follow the interface language. */
export const WEEK_START: Weekday = 1;

/** Local midnight of the date `n` days after `date` (calendar days, so DST shifts never skew it). */
export function addDays(date: Date, n: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + n);
}

export function startOfDay(date: Date): Date {
  return addDays(date, 0);
}

export function startOfWeek(date: Date, firstDay: Weekday): Date {
  return addDays(date, -((date.getDay() - firstDay + 7) % 7));
}

/** Whole calendar days from `a` to `b`, counted on dates rather than hours. */
function daysBetween(a: Date, b: Date): number {
  const utc = (d: Date) => Date.UTC(d.getFullYear(), d.getMonth(), d.getDate());
  return Math.round((utc(b) - utc(a)) / 86_400_000);
}

/** The month of `anchor` in whole weeks: four to six rows of seven local midnights. */
export function monthGrid(anchor: Date, firstDay: Weekday): Date[] {
  const first = new Date(anchor.getFullYear(), anchor.getMonth(), 1);
  const last = new Date(anchor.getFullYear(), anchor.getMonth() + 1, 0);
  const start = startOfWeek(first, firstDay);
  const count = Math.ceil((daysBetween(start, last) + 1) / 7) * 7;
  return Array.from({ length: count }, (_, i) => addDays(start, i));
}

export function weekGrid(anchor: Date, firstDay: Weekday): Date[] {
  const start = startOfWeek(anchor, firstDay);
  return Array.from({ length: 7 }, (_, i) => addDays(start, i));
}

const pad = (n: number) => String(n).padStart(2, '0');

/** "YYYY-MM-DD" of the local date. */
export function localDayKey(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Local midnight of a "YYYY-MM-DD" date; null when it is not one. */
export function parseDayKey(key: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(key);
  if (!match) return null;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return localDayKey(date) === key ? date : null;
}

/** ISO-8601 with the device's own offset: "2026-03-29T14:30:00+02:00". */
export function localIso(date: Date): string {
  const offset = -date.getTimezoneOffset();
  const sign = offset >= 0 ? '+' : '-';
  const abs = Math.abs(offset);
  return (
    `${localDayKey(date)}T${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}` +
    `${sign}${pad(Math.floor(abs / 60))}:${pad(abs % 60)}`
  );
}

/** The times of a new event: all-day without a time (to 23:59:59), else one hour. */
export function newEventTimes(
  date: string,
  time: string,
): { start: Date; end: Date; allDay: boolean } | null {
  const day = parseDayKey(date);
  if (!day) return null;
  const match = /^(\d{2}):(\d{2})$/.exec(time);
  if (!match) {
    const end = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 23, 59, 59);
    return { start: day, end, allDay: true };
  }
  const start = new Date(
    day.getFullYear(),
    day.getMonth(),
    day.getDate(),
    Number(match[1]),
    Number(match[2]),
  );
  return { start, end: new Date(start.getTime() + 3_600_000), allDay: false };
}

/** Items by local day, each day in start order. */
export function itemsByDay(items: readonly CalendarItem[]): Map<string, CalendarItem[]> {
  const sorted = [...items].sort((a, b) => a.start.getTime() - b.start.getTime());
  const out = new Map<string, CalendarItem[]>();
  for (const item of sorted) {
    const key = localDayKey(item.start);
    const list = out.get(key);
    if (list) list.push(item);
    else out.set(key, [item]);
  }
  return out;
}

/** What is coming up: not yet past (an all-day item counts until its day ends), first `limit`. */
export function upcoming(items: readonly CalendarItem[], now: number, limit = 8): CalendarItem[] {
  const today = startOfDay(new Date(now)).getTime();
  return items
    .filter((item) => (item.allDay ? item.start.getTime() >= today : item.start.getTime() >= now))
    .sort((a, b) => a.start.getTime() - b.start.getTime())
    .slice(0, limit);
}

/** Items without repeats (the range and the coming-up list overlap), by id. */
export function uniqueItems(...lists: (readonly CalendarItem[])[]): CalendarItem[] {
  const seen = new Map<string, CalendarItem>();
  for (const list of lists) for (const item of list) seen.set(item.id, item);
  return [...seen.values()];
}

/** Short weekday names from the first day of the week on, in `lang`. */
export function weekdayNames(lang: string, firstDay: Weekday): string[] {
  const format = new Intl.DateTimeFormat(lang, { weekday: 'short' });
  // 7 January 2024 is a Sunday.
  return Array.from({ length: 7 }, (_, i) => format.format(new Date(2024, 0, 7 + firstDay + i)));
}

/** The file name of a calendar download: "Quillara-2026-03-01.ics". */
export function icsFileName(now: Date): string {
  return `Quillara-${localDayKey(now)}.ics`;
}
