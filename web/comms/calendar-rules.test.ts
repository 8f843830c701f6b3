import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import {
  CalendarItem,
  localDayKey,
  itemsByDay,
  localIso,
  monthGrid,
  newEventTimes,
  upcoming,
  WEEK_START,
  weekGrid,
  weekdayNames,
} from './calendar-rules';

// A zone with daylight-saving changes (last Sundays of March and October).
const savedTz = process.env['TZ'];
beforeAll(() => {
  process.env['TZ'] = 'Europe/Amsterdam';
});
afterAll(() => {
  process.env['TZ'] = savedTz;
});

const rows = (grid: Date[]) => grid.length / 7;

describe('month grid', () => {
  it.each([
    ['28-day February starting on Monday, weeks from Monday', new Date(2021, 1, 10), 1, 4],
    ['31-day month starting on Sunday, weeks from Monday', new Date(2026, 2, 15), 1, 6],
    ['the same month, weeks from Sunday', new Date(2026, 2, 15), 0, 5],
    ['28-day February starting on Sunday, weeks from Sunday', new Date(2026, 1, 1), 0, 4],
    ['28-day February ending on Saturday, weeks from Saturday', new Date(2026, 1, 1), 6, 5],
  ] as const)('%s', (_name, anchor, firstDay, expected) => {
    const grid = monthGrid(anchor, firstDay);
    expect(rows(grid)).toBe(expected);
    expect(grid[0].getDay()).toBe(firstDay);
  });

  it.each([
    ['March (clocks go forward)', new Date(2026, 2, 1)],
    ['October (clocks go back)', new Date(2026, 9, 1)],
  ])('keeps every cell at local midnight on its own date in %s', (_name, anchor) => {
    const grid = monthGrid(anchor, 1);
    const keys = grid.map(localDayKey);
    expect(new Set(keys).size).toBe(grid.length);
    for (const [i, day] of grid.entries()) {
      expect(day.getHours()).toBe(0);
      if (i > 0) expect(day.getTime()).toBeGreaterThan(grid[i - 1].getTime());
    }
    expect(keys).toContain(localDayKey(new Date(anchor.getFullYear(), anchor.getMonth() + 1, 0)));
  });

  it('starts every week on Monday, whatever the language', () => {
    // Sunday 29 March 2026 belongs to the week of Monday 23 March.
    expect(weekGrid(new Date(2026, 2, 29), WEEK_START).map(localDayKey)[0]).toBe('2026-03-23');
    expect(monthGrid(new Date(2026, 1, 10), WEEK_START).map(localDayKey)[0]).toBe('2026-01-26');
    for (const lang of ['en', 'ar', 'ja']) {
      expect(weekdayNames(lang, WEEK_START)[0]).toBe(
        new Intl.DateTimeFormat(lang, { weekday: 'short' }).format(new Date(2024, 0, 1)),
      );
    }
  });
});

describe('new events and item lists', () => {
  it('makes all-day events end at 23:59:59 and timed ones one hour later, across DST', () => {
    const allDay = newEventTimes('2026-03-29', '');
    expect(allDay?.allDay).toBe(true);
    expect(localIso(allDay!.start)).toBe('2026-03-29T00:00:00+01:00');
    expect(localIso(allDay!.end)).toBe('2026-03-29T23:59:59+02:00');
    const timed = newEventTimes('2026-06-01', '14:30');
    expect(localIso(timed!.end)).toBe('2026-06-01T15:30:00+02:00');
    expect(newEventTimes('2026-02-30', '')).toBeNull();
  });

  it('groups by local day and lists what is coming up', () => {
    const item = (id: string, start: Date, allDay = false): CalendarItem => ({
      id,
      kind: 'event',
      title: id,
      start,
      allDay,
      own: true,
    });
    const now = new Date(2026, 4, 10, 12, 0).getTime();
    const items = [
      item('later', new Date(2026, 4, 10, 18, 0)),
      item('morning', new Date(2026, 4, 10, 8, 0)),
      item('today-all-day', new Date(2026, 4, 10), true),
      item('yesterday', new Date(2026, 4, 9, 9, 0)),
    ];
    expect(
      itemsByDay(items)
        .get('2026-05-10')
        ?.map((i) => i.id),
    ).toEqual(['today-all-day', 'morning', 'later']);
    expect(upcoming(items, now).map((i) => i.id)).toEqual(['today-all-day', 'later']);
  });
});
