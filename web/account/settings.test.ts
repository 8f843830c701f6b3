import { DOCUMENT } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { LOCAL_STORAGE } from '../core/browser-globals';
import { MemoryStorage } from '../core/testing';
import { AccessibilityService } from './accessibility.service';
import {
  A11Y_KEY,
  clampFontScale,
  deviceData,
  deviceFileName,
  fontScalePercent,
  parseA11y,
  parseColors,
  presetKey,
} from './settings-rules';

/** A fresh service over the given storage, as a new run of the client would create it. */
function start(storage: Storage): { service: AccessibilityService; root: HTMLElement } {
  TestBed.resetTestingModule();
  TestBed.configureTestingModule({ providers: [{ provide: LOCAL_STORAGE, useValue: storage }] });
  const service = TestBed.inject(AccessibilityService);
  TestBed.tick();
  return { service, root: TestBed.inject(DOCUMENT).documentElement };
}

describe('accessibility preferences', () => {
  afterEach(() => {
    const root = document.documentElement;
    root.removeAttribute('data-dyslexic');
    root.removeAttribute('data-high-contrast');
    root.style.fontSize = '';
  });

  it('apply to the document at once and come back after a restart', () => {
    const storage = new MemoryStorage();
    const first = start(storage);
    first.service.larger();
    first.service.toggleDyslexic();
    first.service.toggleHighContrast();
    TestBed.tick();
    expect(first.root.style.fontSize).toBe('105%');
    expect(first.root.style.getPropertyValue('--a11y-font-scale')).toBe('1.05');
    expect(first.root.hasAttribute('data-dyslexic')).toBe(true);
    expect(first.root.hasAttribute('data-high-contrast')).toBe(true);

    first.root.removeAttribute('data-dyslexic');
    const second = start(storage);
    expect(second.service.prefs()).toEqual({ fontScale: 1.05, dyslexic: true, highContrast: true });
    expect(second.root.hasAttribute('data-dyslexic')).toBe(true);

    second.service.reset();
    TestBed.tick();
    expect(second.root.hasAttribute('data-high-contrast')).toBe(false);
    expect(second.root.style.fontSize).toBe('100%');
  });

  it('keep a hand-written scale until the next change limits it', () => {
    const { service } = start(new MemoryStorage({ [A11Y_KEY]: '{"fontScale":2}' }));
    expect(service.prefs().fontScale).toBe(2);
    service.larger();
    expect(service.prefs().fontScale).toBe(1.6);
    service.larger();
    expect(fontScalePercent(service.prefs().fontScale)).toBe(160);
  });

  it('survive a storage that fails', () => {
    const { service, root } = start(new MemoryStorage({}, true));
    service.toggleHighContrast();
    TestBed.tick();
    expect(root.hasAttribute('data-high-contrast')).toBe(true);
  });

  it.each([
    [0.5, 0.75],
    [0.751, 0.75],
    [1.234, 1.23],
    [1.6000001, 1.6],
    [Number.NaN, 1],
  ])('limit the scale %s to %s', (given, kept) => {
    expect(clampFontScale(given)).toBe(kept);
  });

  it.each([null, 'not json', '[]', '{"fontScale":"big","dyslexic":"yes"}'])(
    'read %s as the defaults',
    (raw) => {
      expect(parseA11y(raw)).toEqual({ fontScale: 1, dyslexic: false, highContrast: false });
    },
  );
});

describe('settings rules', () => {
  it('copies the device data without the session tokens', () => {
    const data = deviceData([
      ['lumetra.session.v1', JSON.stringify({ token: 't', refreshToken: 'r', user: { id: 'u1' } })],
      ['lumetra.lang.v1', 'nl'],
      ['lumetra.audit.v1', '[{"action":"x"}]'],
      ['other.key', 'ignored'],
    ]);
    expect(data).toEqual({
      'lumetra.session.v1': { user: { id: 'u1' } },
      'lumetra.lang.v1': 'nl',
      'lumetra.audit.v1': [{ action: 'x' }],
    });
  });

  it('names the device file after the address with one hyphen per run', () => {
    const day = Date.UTC(2026, 2, 5, 10);
    expect(deviceFileName('ada.l+x@school.test', day)).toBe(
      'Quillara-device-ada-l-x-school-test-2026-03-05.json',
    );
    expect(deviceFileName(undefined, day)).toBe('Quillara-device-me-2026-03-05.json');
  });

  it('falls back to the default colours for values that are not colours', () => {
    expect(parseColors('{"accent":"#123456","ink":"red"}')).toEqual({
      accent: '#123456',
      ink: '#111113',
      paper: '#faf8f4',
    });
    expect(presetKey('lumetra-classic')).toBe('lumetraClassic');
  });
});
