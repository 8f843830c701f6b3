import { DOCUMENT, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuditLog } from '../core/audit-log';
import { AuthService } from '../core/auth.service';
import { LOCAL_STORAGE } from '../core/browser-globals';
import { PREFS_KEY } from '../core/learner-prefs';
import { I18nService } from '../core/i18n.service';
import { LANGUAGES } from '../core/languages';
import { MemoryStorage } from '../core/testing';
import { CUSTOM_COLORS_KEY } from './settings-rules';
import SettingsPage from './settings.page';

function render(user: Record<string, unknown> = {}, stored: Record<string, string> = {}) {
  const storage = new MemoryStorage(stored);
  const setLang = vi.fn(async () => undefined);
  const logged: string[] = [];
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: AuditLog, useValue: { log: (action: string) => logged.push(action) } },
      {
        provide: AuthService,
        useValue: {
          user: signal({ id: 'u1', email: 'a@b.test', displayName: 'Ada', ...user }),
          activeRole: signal('learner'),
          activeTenant: signal(null),
        },
      },
      {
        provide: I18nService,
        useValue: {
          lang: signal('en'),
          supported: LANGUAGES,
          setLang,
          t: (key: string, params?: object) => (params ? key + JSON.stringify(params) : key),
          pick: (v: unknown) => (typeof v === 'string' ? v : ((v as { en?: string })?.en ?? '')),
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(SettingsPage);
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const root = TestBed.inject(DOCUMENT).documentElement;
  return { fixture, el, root, storage, setLang, logged };
}

describe('SettingsPage', () => {
  afterEach(() => {
    document.documentElement.removeAttribute('style');
  });

  it('switches the language and records it', () => {
    const { el, setLang, logged } = render();
    const select = el.querySelector<HTMLSelectElement>('[data-testid="settings-lang"]')!;
    expect(select.options).toHaveLength(21);
    select.value = 'nl';
    select.dispatchEvent(new Event('change'));
    expect(setLang).toHaveBeenCalledWith('nl');
    expect(logged).toContain('settings.language.changed');
  });

  it('turns the page dark with a preset and back with the default', () => {
    const { el, fixture, root } = render();
    el.querySelector<HTMLButtonElement>('[data-testid="theme-midnight-focus"]')!.click();
    fixture.detectChanges();
    expect(root.style.getPropertyValue('--paper')).toBe('#111113');
    expect(
      el.querySelector('[data-testid="theme-midnight-focus"]')!.getAttribute('aria-pressed'),
    ).toBe('true');
    el.querySelector<HTMLButtonElement>('.theme')!.click();
    expect(root.style.getPropertyValue('--paper')).toBe('');
  });

  it.each([
    ['a kept preset, applied at start', 'warm-ochre', 'theme-warm-ochre', '#fdf6ec'],
    ['a kept id no preset has, so the workspace theme shows', 'retired', 'theme-default', ''],
  ])('marks the theme the document shows: %s', (_, presetId, marked, paper) => {
    const shelf = {
      u1: { emoji: '🦊', bg: '', tutorCharacter: 'classic', themePresetId: presetId },
    };
    const { el, fixture, root } = render({}, { [PREFS_KEY]: JSON.stringify(shelf) });
    TestBed.tick();
    fixture.detectChanges();
    expect(root.style.getPropertyValue('--paper')).toBe(paper);
    const pressed = [...el.querySelectorAll('[aria-pressed="true"]')].map((card) =>
      card.getAttribute('data-testid'),
    );
    expect(pressed.filter((id) => id?.startsWith('theme-'))).toEqual([marked]);
  });

  it('keeps own colours, writes each step of a drag to the document and logs the drag once', () => {
    const { el, root, storage, logged } = render();
    const picker = el.querySelector<HTMLInputElement>('[data-testid="color-accent"]')!;
    for (const colour of ['#112233', '#1a3350', '#224466']) {
      picker.value = colour;
      picker.dispatchEvent(new Event('input'));
      expect(root.style.getPropertyValue('--accent')).toBe(colour);
    }
    expect(JSON.parse(storage.getItem(CUSTOM_COLORS_KEY)!)).toMatchObject({ accent: '#224466' });
    expect(logged.filter((a) => a === 'settings.theme.custom')).toHaveLength(0);
    picker.dispatchEvent(new Event('change'));
    expect(logged.filter((a) => a === 'settings.theme.custom')).toHaveLength(1);
  });

  it('changes the text size from the buttons and shows the percentage', () => {
    const { el, fixture, root } = render();
    for (let i = 0; i < 20; i++) {
      el.querySelector<HTMLButtonElement>('[data-testid="settings-larger"]')!.click();
    }
    TestBed.tick();
    fixture.detectChanges();
    expect(el.querySelector('[data-testid="settings-scale-now"]')!.textContent).toContain('160');
    expect(root.style.fontSize).toBe('160%');
  });

  it('shows the under-18 row only to minors', () => {
    expect(render().el.textContent).not.toContain('settings.minor');
    TestBed.resetTestingModule();
    expect(render({ minor: true }).el.textContent).toContain('settings.minor');
  });
});
