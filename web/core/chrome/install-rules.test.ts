import { installBanner, isIosSafari } from './install-rules';

describe('install banner', () => {
  it.each([
    [
      'iPhone Safari',
      'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0) Version/17.0 Mobile Safari/604.1',
      true,
    ],
    ['iPad Chrome', 'Mozilla/5.0 (iPad; CPU OS 17_0) CriOS/120.0 Mobile Safari/604.1', false],
    ['iPhone Firefox', 'Mozilla/5.0 (iPhone) FxiOS/120.0 Mobile Safari/604.1', false],
    ['iPhone web view', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0) Mobile/15E148', false],
    ['desktop Safari', 'Mozilla/5.0 (Macintosh) Version/17.0 Safari/605.1.15', false],
  ])('%s is iOS Safari: %s', (_name, ua, expected) => {
    expect(isIosSafari(ua)).toBe(expected);
  });

  it.each([
    [
      'nothing to offer',
      { installed: false, dismissed: false, canInstall: false, iosSafari: false },
      'none',
    ],
    [
      'a kept prompt',
      { installed: false, dismissed: false, canInstall: true, iosSafari: false },
      'prompt',
    ],
    [
      'iOS Safari',
      { installed: false, dismissed: false, canInstall: false, iosSafari: true },
      'ios',
    ],
    [
      'already installed',
      { installed: true, dismissed: false, canInstall: true, iosSafari: false },
      'none',
    ],
    [
      'dismissed this session',
      { installed: false, dismissed: true, canInstall: true, iosSafari: true },
      'none',
    ],
  ])('%s: %s', (_name, facts, expected) => {
    expect(installBanner(facts)).toBe(expected);
  });
});
