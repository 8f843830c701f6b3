/** The scale and labels of the daily columns chart. */
import { DAY_MONTH, formatDay } from '../dates';

export interface DayValue {
  /** YYYY-MM-DD. */
  day: string;
  value: number;
  /** The readout text of this day. */
  detail: string;
}

/**
 * The top of the plot: the first of 1, 2, 5 or 10 times the power of ten at or
 * below the largest value that reaches it; 1 when no value is above 0.
 */
export function chartScale(values: readonly number[]): number {
  const max = Math.max(0, ...values.filter((value) => Number.isFinite(value)));
  if (max <= 0) return 1;
  const power = 10 ** Math.floor(Math.log10(max));
  return [1, 2, 5, 10].map((step) => step * power).find((step) => step >= max) ?? 10 * power;
}

/** A column's height in percent of the plot; null (an empty slot) for 0 and below. */
export function columnHeight(value: number, scale: number): number | null {
  return value > 0 ? (value / scale) * 100 : null;
}

/** A day as numeric day and short month in the given language, read at 12:00 UTC; "—" when unreadable. */
export function dayLabel(day: string, lang: string): string {
  return formatDay(day, lang, DAY_MONTH);
}
