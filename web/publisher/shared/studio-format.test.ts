import { signal } from '@angular/core';

import { lastDays } from '../../core/dates';
import {
  agentLabel,
  band,
  compactText,
  countText,
  dailySlots,
  lastMonthSlots,
  moneyText,
  versionText,
} from './studio-format';

describe('colour bands', () => {
  it.each([
    [0, 'bad'],
    [0.49, 'bad'],
    [0.5, 'warn'],
    [0.7499, 'warn'],
    [0.75, 'ok'],
    [1, 'ok'],
    [NaN, 'bad'],
  ])('of %d is %s', (share, colour) => {
    expect(band(share)).toBe(colour);
  });
});

describe('number formats', () => {
  it.each([
    ['en', 1234567, '1,234,567'],
    ['nl', 1234567, '1.234.567'],
  ])('groups counts in %s', (lang, value, text) => {
    expect(countText(value, lang)).toBe(text);
    expect(countText(undefined, lang)).toBe('0');
  });

  it('writes tokens compactly with at most one decimal', () => {
    expect(compactText(12_345, 'en')).toBe('12.3K');
    expect(compactText(999, 'en')).toBe('999');
  });

  it.each([
    ['en', '$15.00'],
    ['nl', 'US$ 15,00'],
  ])('writes 1,500 cents as 15.00 dollars in %s', (lang, text) => {
    expect(moneyText(1500, lang).replace(/\s/g, ' ')).toBe(text);
  });

  it('falls back to a plain dollar amount where the language cannot be used', () => {
    expect(moneyText(1500, 'not a language!')).toBe('$15.00');
  });
});

describe('labels', () => {
  it.each([
    ['wizard', { key: 'aiCockpit.agent.wizard' }],
    ['companion', { key: 'aiCockpit.agent.tutor' }],
    ['summarizer', { text: 'Summarizer' }],
    ['', { text: '—' }],
  ])('of the agent "%s"', (agent, label) => {
    expect(agentLabel(agent)).toEqual(label);
  });

  it('puts a v before a version only when it has none', () => {
    expect([versionText('v2'), versionText('2.1'), versionText('')]).toEqual(['v2', 'v2.1', 'v']);
  });
});

describe('daily slots', () => {
  it('gives 30 UTC days ending today and fills a missing day with 0', () => {
    const now = Date.parse('2026-03-01T23:30:00Z');
    const days = lastDays(30, now);
    expect([days.length, days[0], days[29]]).toEqual([30, '2026-01-31', '2026-03-01']);

    const slots = dailySlots(
      days,
      [{ day: '2026-03-01', answers: 4 }],
      (entry) => entry.answers,
      (day, entry, n) => (entry ? `${day}: ${n}` : `${day}: none`),
    );
    expect(slots.at(-1)).toEqual({ day: '2026-03-01', value: 4, detail: '2026-03-01: 4' });
    expect(slots[0]).toEqual({ day: '2026-01-31', value: 0, detail: '2026-01-31: none' });
  });

  it('reads an empty or missing day as empty and another with its count and own figures', () => {
    const i18n = {
      lang: signal('en'),
      t: (key: string, params?: Readonly<Record<string, unknown>>) =>
        `${key} ${JSON.stringify(params)}`,
    };
    const slots = lastMonthSlots(
      i18n,
      Date.parse('2026-03-01T12:00:00Z'),
      'board',
      [
        { day: '2026-03-01', calls: 1200, cents: 250 },
        { day: '2026-02-28', calls: 0, cents: 0 },
      ],
      (entry) => entry.calls,
      (entry) => ({ c: entry.cents }),
    );
    expect(slots.slice(-3).map((slot) => [slot.value, slot.detail])).toEqual([
      [0, 'board.dayEmpty {"d":"27 February"}'],
      [0, 'board.dayEmpty {"d":"28 February"}'],
      [1200, 'board.dayDetail {"d":"1 March","n":"1,200","count":1200,"c":250}'],
    ]);
  });
});
