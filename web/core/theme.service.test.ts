import { DOCUMENT, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from './auth.service';
import { LOCAL_STORAGE } from './browser-globals';
import { LearnerPrefsService } from './learner-prefs.service';
import { PREFS_KEY } from './learner-prefs';
import { MemoryStorage } from './testing';
import { Tenant, mapTenant } from './tenant';
import { ThemeService } from './theme.service';
import {
  THEME_PRESETS,
  THEME_PROPERTIES,
  contrastRatio,
  parseHex,
  surfaceStyles,
  tenantTokens,
  tokenStyles,
} from './themes';

/** The theme service at start-up, with `stored` as the device's kept preferences. */
function createTheme(stored: Record<string, string> = {}) {
  const activeTenant = signal<Tenant | null>(null);
  const user = signal<{ id: string } | null>(null);
  TestBed.configureTestingModule({
    providers: [
      { provide: AuthService, useValue: { activeTenant, user } },
      { provide: LOCAL_STORAGE, useValue: new MemoryStorage(stored) },
    ],
  });
  const root = TestBed.inject(DOCUMENT).documentElement;
  const theme = TestBed.inject(ThemeService);
  TestBed.tick();
  const style = (property: string) => root.style.getPropertyValue(property);
  return { theme, root, activeTenant, user, style };
}

const tenant = (record: Record<string, unknown>) =>
  mapTenant({ id: 't1', slug: 'north', ...record });

describe('tenant tokens', () => {
  it('overlays the workspace’s own tokens on its preset', () => {
    const tokens = tenantTokens(
      tenant({
        theme_preset_id: 'nordic-steel',
        brand_color: '#00ff00',
        branding: { themeTokens: { accent: '#ff0000' } },
      }),
    );
    expect(tokens).toMatchObject({ accent: '#ff0000', paper: '#ffffff', density: 'compact' });
  });

  it.each([
    ['without preset', {}, { accent: '#00ff00', accentDark: '#003300' }],
    [
      'with an unknown preset',
      { theme_preset_id: 'no-such' },
      { accent: '#00ff00', accentDark: '#003300' },
    ],
  ])('uses the brand colours as accents %s', (_case, record, tokens) => {
    expect(
      tenantTokens(tenant({ ...record, brand_color: '#00ff00', brand_color_dark: '#003300' })),
    ).toEqual(tokens);
  });
});

describe('preset surfaces', () => {
  // The stylesheet's light values, which a light preset keeps.
  const LIGHT = { '--card': '#ffffff', '--mute': '#6b665d' };

  it.each(THEME_PRESETS.map((preset) => [preset.id, preset] as const))(
    'keeps text readable on every surface of %s',
    (_id, preset) => {
      const surfaces = { ...LIGHT, ...surfaceStyles(preset.tokens) };
      const colour = (value: string) => parseHex(value)!;
      const pairs: [string, string, string][] = [
        ['ink on card', preset.tokens.ink, surfaces['--card']],
        ['ink on paper', preset.tokens.ink, preset.tokens.paper],
        ['ink on paper-2', preset.tokens.ink, preset.tokens.paper2],
        ['mute on card', surfaces['--mute'], surfaces['--card']],
        ['mute on paper', surfaces['--mute'], preset.tokens.paper],
      ];
      const low = pairs
        .map(([name, fg, bg]) => [name, contrastRatio(colour(fg), colour(bg))] as const)
        .filter(([, ratio]) => ratio < 4.5);
      expect(low).toEqual([]);
    },
  );

  it('derives dark surfaces only from a dark paper, and clears them for a light one', () => {
    const dark = new Map(tokenStyles({ paper: '#111113', ink: '#f2eee6' }));
    expect(dark.get('color-scheme')).toBe('dark');
    expect(dark.get('--card')).toMatch(/^#1/);
    for (const tokens of [{ paper: '#ffffff' }, { paper: 'linen' }, {}]) {
      const light = new Map(tokenStyles(tokens));
      expect(light.get('--card')).toBeNull();
      expect(light.get('color-scheme')).toBeNull();
    }
  });
});

describe('ThemeService', () => {
  afterEach(() => {
    const root = TestBed.inject(DOCUMENT).documentElement;
    root.removeAttribute('style');
  });

  it('writes the active workspace’s theme onto the document and removes it without one', () => {
    const { theme, root, activeTenant, style } = createTheme();
    activeTenant.set(
      tenant({
        theme_preset_id: 'nordic-steel',
        branding: { themeTokens: { accent: '#ff0000' }, layoutPreset: 'focused' },
      }),
    );
    TestBed.tick();

    expect(style('--accent')).toBe('#ff0000');
    expect(style('--paper')).toBe('#ffffff');
    expect(style('--rule')).toBe('#d7dee8');
    expect(style('--rule-soft')).toBe('#d7dee8');
    expect(style('--r-md')).toBe('8px');
    expect(root.dataset['density']).toBe('compact');
    expect(root.dataset['tenant']).toBe('north');
    expect(root.dataset['layout']).toBe('focused');
    expect(theme.activeTenantId()).toBe('t1');
    expect(theme.activeLayout()).toBe('focused');

    activeTenant.set(null);
    TestBed.tick();
    expect(THEME_PROPERTIES.filter((property) => style(property) !== '')).toEqual([]);
    expect(['tenant', 'layout', 'density'].filter((name) => name in root.dataset)).toEqual([]);
    expect(theme.activeTenantId()).toBeNull();
    expect(theme.activeLayout()).toBe('classic');
  });

  it('leaves nothing of the previous workspace’s preset behind', () => {
    const { root, activeTenant, style } = createTheme();
    activeTenant.set(tenant({ theme_preset_id: 'nordic-steel' }));
    TestBed.tick();
    activeTenant.set(tenant({ id: 't2', brand_color: '#00ff00' }));
    TestBed.tick();

    expect(style('--accent')).toBe('#00ff00');
    expect(style('--paper')).toBe('');
    expect(root.dataset['density']).toBeUndefined();
    expect(root.dataset['layout']).toBe('classic');
  });

  it.each([
    ['the session before the workspace', ['user', 'tenant']],
    ['the workspace before the session', ['tenant', 'user']],
  ])('applies the stored own preset over the workspace at start-up: %s', (_, order) => {
    const shelf = {
      u1: { emoji: '🦊', bg: '', tutorCharacter: 'classic', themePresetId: 'midnight-focus' },
    };
    const { theme, root, activeTenant, user, style } = createTheme({
      [PREFS_KEY]: JSON.stringify(shelf),
    });
    for (const step of order) {
      if (step === 'user') user.set({ id: 'u1' });
      else activeTenant.set(tenant({ theme_preset_id: 'nordic-steel' }));
      TestBed.tick();
    }
    expect(style('--paper')).toBe('#111113');
    expect(style('--accent')).toBe('#d9a76e');
    expect(root.dataset['tenant']).toBe('north');
    expect(theme.personalPresetId()).toBe('midnight-focus');

    // Back to the workspace's theme: the choice cleared, or a preset that no longer exists.
    TestBed.inject(LearnerPrefsService).setThemePreset('retired-preset');
    TestBed.tick();
    expect(style('--paper')).toBe('#ffffff');
    expect(theme.personalPresetId()).toBeNull();
    // Signing out leaves no one's choice on the document.
    TestBed.inject(LearnerPrefsService).setThemePreset('warm-ochre');
    user.set(null);
    TestBed.tick();
    expect(style('--accent')).toBe('#1c4a8f');
    expect(theme.personalPresetId()).toBeNull();
  });

  it('previews tokens without touching the workspace attributes', () => {
    const { theme, root, style } = createTheme();
    theme.applyTenant(tenant({}));
    theme.previewTokens({ accent: '#123456', fontBody: 'Georgia' });
    expect(style('--accent')).toBe('#123456');
    expect(style('--font-body')).toBe('Georgia');
    expect(root.dataset['tenant']).toBe('north');
  });
});
