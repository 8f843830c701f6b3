import { describe, expect, it } from 'vitest';

import { percentText } from './numbers';

describe('percentText', () => {
  it.each([
    [0.625, 'en', '63%'],
    // Halves round up.
    [0.125, 'en', '13%'],
    [0.735, 'en', '74%'],
    [0, 'en', '0%'],
    [1, 'en', '100%'],
    [0.63, 'tr', '%63'],
    [0.63, 'de', '63 %'],
    [null, 'en', '—'],
    [undefined, 'en', '—'],
    [Number.NaN, 'en', '—'],
  ])('%s in %s reads %s', (share, lang, text) => {
    expect(percentText(share, lang).replace(/\u00a0/g, ' ')).toBe(text);
  });
});
