import { failureText, isNewerVersion, progressPercent, releaseFor } from './update-rules';

describe('isNewerVersion', () => {
  it.each([
    ['0.2.11', '0.2.10', true],
    ['0.2.10', '0.2.9', true],
    ['0.2.9', '0.2.10', false],
    ['0.2.10', '0.2.10', false],
    ['0.2.10.1', '0.2.10', true],
    ['1.2', '1.2.0', false],
    ['1.2.0', '1.2', false],
    ['1.3beta', '1.2.9', true],
    ['1.x', '1.0', false],
    ['2', '1.99.99', true],
  ])('%s against %s: %s', (a, b, newer) => {
    expect(isNewerVersion(a, b)).toBe(newer);
  });
});

describe('progressPercent', () => {
  it.each([
    [0, 100, 0],
    [1, 200, 1], // 0.5 rounds up
    [1, 3, 33],
    [2, 3, 67],
    [150, 100, 100],
    [5, 0, null],
    [5, Number.NaN, null],
  ])('%s of %s: %s', (received, total, percent) => {
    expect(progressPercent(received, total)).toBe(percent);
  });
});

describe('releaseFor', () => {
  const desktop = { version: '0.2.11', url: 'u', sha256: 'h', notes: { en: 'n' } };

  it('takes the runtime platform record with defaults', () => {
    expect(releaseFor({ desktop }, 'desktop')).toEqual({ ...desktop, sig: '' });
    expect(releaseFor({ desktop }, 'mobile')).toBeNull();
    expect(releaseFor({ android: { ...desktop, version_code: 42 } }, 'mobile')?.versionCode).toBe(
      42,
    );
  });

  it('ignores a record without an address and anything that is no list', () => {
    expect(releaseFor({ desktop: { version: '9.9.9', sha256: 'h' } }, 'desktop')).toBeNull();
    expect(releaseFor([desktop], 'desktop')).toBeNull();
    expect(releaseFor(null, 'desktop')).toBeNull();
  });
});

describe('failureText', () => {
  it('prefers the code, then the message, then the value', () => {
    expect(failureText({ code: 'needs_permission', message: 'm' })).toBe('needs_permission');
    expect(failureText(new Error('checksum'))).toBe('checksum');
    expect(failureText('busy')).toBe('busy');
  });
});
