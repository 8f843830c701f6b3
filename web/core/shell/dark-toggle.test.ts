import { MemoryStorage } from '../testing';
import { DARK_KEY, initialDark } from './dark-toggle';

describe('dark toggle at start', () => {
  it.each([
    ['a stored "1" wins over a light system', { [DARK_KEY]: '1' }, false, true],
    ['a stored "0" wins over a dark system', { [DARK_KEY]: '0' }, true, false],
    ['without a choice the system decides', {}, true, true],
    ['an unknown value counts as no choice', { [DARK_KEY]: 'yes' }, false, false],
  ])('%s', (_name, stored, systemDark, expected) => {
    expect(initialDark(new MemoryStorage(stored), () => systemDark)).toBe(expected);
  });

  it('is light when storage cannot be read', () => {
    expect(initialDark(new MemoryStorage({}, true), () => true)).toBe(false);
    expect(initialDark(null, () => true)).toBe(false);
  });
});
