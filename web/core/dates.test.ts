import {
  DAY_MONTH,
  HOURS_MINUTES,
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
    expect(formatDate(at, 'en', { ...DAY_MONTH, timeZone: 'UTC' })).toBe('May 4');
    expect(formatDate(new Date(at), 'nl', { ...DAY_MONTH, timeZone: 'UTC' })).toBe('4 mei');
    expect(formatDate(at, 'en-GB', { ...HOURS_MINUTES, timeZone: 'UTC' })).toBe('10:00');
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
