/**
 * How the studio's dashboards turn backend figures into texts and colours:
 * counts, shares, compact token counts, money, colour bands and labels.
 */

import { formatDay, lastDays } from '../../core/dates';
import type { I18nService } from '../../core/i18n.service';
import { DayValue } from '../../core/ui/daily-columns-rules';

/** The colour band of a share: below a half is bad, below three quarters warn, else ok. */
export type Band = 'bad' | 'warn' | 'ok';

export function band(share: number): Band {
  if (!(share >= 0.5)) return 'bad';
  return share < 0.75 ? 'warn' : 'ok';
}

/** A share for a meter: part / whole, 0 when there is no whole. */
export function share(part: number, whole: number): number {
  return whole > 0 ? part / whole : 0;
}

/** A count with the language's grouping; absent counts as 0. */
export function countText(value: number | null | undefined, lang: string): string {
  const n = Number.isFinite(value) ? (value as number) : 0;
  try {
    return new Intl.NumberFormat(lang).format(n);
  } catch {
    return String(n);
  }
}

/** A number in the language's compact notation with at most one decimal (12.3K). */
export function compactText(value: number, lang: string): string {
  try {
    return new Intl.NumberFormat(lang, {
      notation: 'compact',
      maximumFractionDigits: 1,
    }).format(value);
  } catch {
    return String(value);
  }
}

/** Whole US cents as dollars in the language's currency format, at least two decimals. */
export function moneyText(cents: number, lang: string): string {
  const dollars = (Number.isFinite(cents) ? cents : 0) / 100;
  try {
    return new Intl.NumberFormat(lang, {
      style: 'currency',
      currency: 'USD',
      minimumFractionDigits: 2,
    }).format(dollars);
  } catch {
    return `$${dollars.toFixed(2)}`;
  }
}

/** The translation key of a known AI feature, else its own name with a capital first letter. */
export function agentLabel(agent: string): { key: string } | { text: string } {
  if (agent === 'wizard') return { key: 'aiCockpit.agent.wizard' };
  if (agent === 'companion') return { key: 'aiCockpit.agent.tutor' };
  if (agent === '') return { text: '—' };
  return { text: agent.charAt(0).toUpperCase() + agent.slice(1) };
}

/** A book's version as shown: unchanged when it already starts with v, else with a v in front. */
export function versionText(version: string): string {
  return /^v/i.test(version) ? version : `v${version}`;
}

/**
 * One slot per day of `days`, filled from the backend's daily list (matched by
 * day key; a missing day is 0), with its readout from `detail`.
 */
export function dailySlots<T extends { day: string }>(
  days: readonly string[],
  daily: readonly T[],
  value: (entry: T) => number,
  detail: (day: string, entry: T | undefined, value: number) => string,
): DayValue[] {
  const byDay = new Map(daily.map((entry) => [entry.day, entry]));
  return days.map((day) => {
    const entry = byDay.get(day);
    const n = entry ? value(entry) : 0;
    return { day, value: n, detail: detail(day, entry, n) };
  });
}

/**
 * The daily chart of a dashboard: the 30 days up to `now`, filled from the
 * backend's daily list. A day without any reads `<keys>.dayEmpty`; another
 * reads `<keys>.dayDetail` with its day, its count and `params` of its entry.
 */
export function lastMonthSlots<T extends { day: string }>(
  i18n: Pick<I18nService, 'lang' | 't'>,
  now: number,
  keys: string,
  daily: readonly T[],
  value: (entry: T) => number,
  params: (entry: T, lang: string) => Record<string, unknown>,
): DayValue[] {
  const lang = i18n.lang();
  return dailySlots(lastDays(30, now), daily, value, (day, entry, n) => {
    const d = longDay(day, lang);
    if (!entry || n <= 0) return i18n.t(`${keys}.dayEmpty`, { d });
    return i18n.t(`${keys}.dayDetail`, {
      d,
      n: countText(n, lang),
      count: n,
      ...params(entry, lang),
    });
  });
}

/** A day key as numeric day and full month name. */
export function longDay(day: string, lang: string): string {
  return formatDay(day, lang, { day: 'numeric', month: 'long' });
}
