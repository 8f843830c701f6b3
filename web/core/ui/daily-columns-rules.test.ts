import { chartScale, columnHeight, dayLabel } from './daily-columns-rules';

describe('chart scale', () => {
  it.each([
    [[0, 3, 7], 10],
    [[0, 0, 0], 1],
    [[], 1],
    [[-4], 1],
    [[1], 1],
    [[0.3], 0.5],
    [[2], 2],
    [[3], 5],
    [[10], 10],
    [[11], 20],
    [[120], 200],
    [[500], 500],
    [[501], 1000],
  ])('of %j is %d', (values, scale) => {
    expect(chartScale(values)).toBeCloseTo(scale, 10);
  });

  it('gives columns in percent of the scale and empty slots for 0', () => {
    const scale = chartScale([0, 3, 7]);
    expect([0, 3, 7].map((value) => columnHeight(value, scale))).toEqual([null, 30, 70]);
  });
});

describe('day label', () => {
  it('reads the day at noon UTC and marks unreadable dates', () => {
    expect(dayLabel('2026-03-01', 'en')).toBe('1 Mar');
    expect(dayLabel('yesterday', 'en')).toBe('—');
    expect(dayLabel('2026-13-45', 'en')).toBe('—');
  });
});
