import {
  DAY_MONTH,
  DateStyle,
  HOURS_MINUTES,
  dateStyle,
  dayKey,
  formatDate,
  formatDay,
  formatTime,
  lastDays,
} from './dates';

describe('date texts', () => {
  it.each([
    { at: '', text: '—' },
    { at: 'not a date', text: '—' },
    { at: '2026-05-04T10:00:00Z', text: '4 May 2026' },
  ])('read the backend time "$at" as $text', ({ at, text }) => {
    expect(formatTime(at, 'en-GB')).toBe(text);
  });

  it('follow the language asked for', () => {
    const at = Date.UTC(2026, 4, 4, 10);
    expect(formatDate(at, 'de', { ...DAY_MONTH, timeZone: 'UTC' })).toBe('4. Mai');
    expect(formatDate(new Date(at), 'nl', { ...DAY_MONTH, timeZone: 'UTC' })).toBe('4 mei');
    expect(formatDate(at, 'en-GB', { ...HOURS_MINUTES, timeZone: 'UTC' })).toBe('10:00');
  });

  // 17 December 2026, 16:46 UTC: an afternoon hour shows the 24-hour clock.
  const moment = Date.UTC(2026, 11, 17, 16, 46);
  it.each<[string, DateStyle, boolean, string]>([
    ['en', 'short', false, '17 Dec'],
    ['en', 'short', true, '17 Dec, 16:46'],
    ['en', 'long', false, '17 Dec 2026'],
    ['en', 'long', true, '17 Dec 2026, 16:46'],
    ['de', 'short', false, '17. Dez.'],
    ['de', 'short', true, '17. Dez., 16:46'],
    ['de', 'long', false, '17. Dez. 2026'],
    ['de', 'long', true, '17. Dez. 2026, 16:46'],
    ['ar', 'short', false, '17 ديسمبر'],
    ['ar', 'short', true, '17 ديسمبر، 16:46'],
    ['ar', 'long', false, '17 ديسمبر 2026'],
    ['ar', 'long', true, '17 ديسمبر 2026، 16:46'],
    ['tr', 'short', false, '17 Ara'],
    ['tr', 'short', true, '17 Ara 16:46'],
    ['tr', 'long', false, '17 Ara 2026'],
    ['tr', 'long', true, '17 Ara 2026 16:46'],
  ])('in %s, the %s style (time: %s) reads %s', (lang, style, withTime, text) => {
    const fields = { ...dateStyle(style, withTime), timeZone: 'UTC' };
    // Arabic may write its own digits; the month name and the order are what count here.
    const western = (value: string) =>
      value.replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - 0x0660));
    expect(western(formatDate(moment, lang, fields))).toBe(text);
  });

  it('fall back to the ISO day when the language cannot be used', () => {
    expect(formatTime('2026-05-04T10:00:00Z', 'not_a_locale!')).toBe('2026-05-04');
  });

  it('show a day key as the same day west and east of UTC', () => {
    expect(formatDay('2026-03-01', 'en-GB', DAY_MONTH)).toBe('1 Mar');
    expect(formatDay('2026-13-01', 'en-GB')).toBe('—');
    expect(formatDay('', 'en-GB')).toBe('—');
  });
});

describe('day keys', () => {
  // 2026-03-01 00:30 UTC: just past midnight, after a short month.
  const now = Date.UTC(2026, 2, 1, 0, 30);

  it('end with today in UTC, oldest first', () => {
    expect(lastDays(1, now)).toEqual(['2026-03-01']);
    expect(lastDays(3, now)).toEqual(['2026-02-27', '2026-02-28', '2026-03-01']);
    expect(lastDays(0, now)).toEqual([]);
    expect(dayKey(now)).toBe('2026-03-01');
  });
});
