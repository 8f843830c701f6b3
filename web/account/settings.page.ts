import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  computed,
  inject,
  signal,
} from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuditLog } from '../core/audit-log';
import { AuthService } from '../core/auth.service';
import {
  CLOCK,
  LOCAL_STORAGE,
  readStorage,
  removeStorage,
  writeStorage,
} from '../core/browser-globals';
import { I18nService } from '../core/i18n.service';
import { CheckFieldComponent } from '../core/forms/check-field';
import { ColorFieldComponent } from '../core/forms/color-field';
import { RangeFieldComponent } from '../core/forms/range-field';
import { SelectFieldComponent, SelectOption } from '../core/forms/select-field';
import { PickPipe } from '../core/pick.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { ThemeService } from '../core/theme.service';
import { LearnerPrefsService } from '../core/learner-prefs.service';
import { AVATARS, TUTOR_CHARACTERS } from '../core/learner-prefs';
import { AccessibilityService } from './accessibility.service';
import { downloadJson } from './download';
import {
  CUSTOM_COLORS_KEY,
  CustomColors,
  DEFAULT_COLORS,
  MAX_FONT_SCALE,
  MIN_FONT_SCALE,
  FONT_SCALE_STEP,
  deviceData,
  deviceFileName,
  fontScalePercent,
  languageFlag,
  parseColors,
  presetKey,
  storageEntries,
} from './settings-rules';

const AVATAR_KEYS: Readonly<Record<string, string>> = {
  '\u{1F98A}': 'settings.avatar.fox',
  '\u{1F989}': 'settings.avatar.owl',
  '\u{1F422}': 'settings.avatar.turtle',
  '\u{1F419}': 'settings.avatar.octopus',
  '\u{1F992}': 'settings.avatar.giraffe',
  '\u{1F98B}': 'settings.avatar.butterfly',
};

/**
 * How the client looks and works on this device: language, theme or own
 * colours, avatar and tutor, accessibility, and a copy of what the device
 * keeps. Nothing here calls the backend.
 */
@Component({
  selector: 'lmt-settings',
  imports: [
    CheckFieldComponent,
    ColorFieldComponent,
    RangeFieldComponent,
    SelectFieldComponent,
    RouterLink,
    TranslatePipe,
    PickPipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './settings.page.css',
  // The learner's shell leaves the margins to its pages; the staff shell's own stand in there.
  host: { class: 'page' },
  templateUrl: './settings.page.html',
})
export default class SettingsPage {
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);
  private readonly theme = inject(ThemeService);
  private readonly audit = inject(AuditLog);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly document = inject(DOCUMENT);
  private readonly now = inject(CLOCK);
  protected readonly prefs = inject(LearnerPrefsService);
  protected readonly a11y = inject(AccessibilityService);

  protected readonly user = this.auth.user;
  protected readonly role = this.auth.activeRole;
  protected readonly lang = this.i18n.lang;
  protected readonly languages = this.i18n.supported;
  protected readonly presets = this.theme.presets;
  /** The card to mark: the user's own preset as the document shows it, or null for the default. */
  protected readonly appliedPreset = this.theme.personalPresetId;
  protected readonly avatars = AVATARS;
  protected readonly tutors = TUTOR_CHARACTERS;
  protected readonly minScale = MIN_FONT_SCALE;
  protected readonly maxScale = MAX_FONT_SCALE;
  protected readonly scaleStep = FONT_SCALE_STEP;
  protected readonly colors = signal<CustomColors>(
    parseColors(readStorage(this.storage, CUSTOM_COLORS_KEY)),
  );
  protected readonly percent = computed(() => fontScalePercent(this.a11y.prefs().fontScale));
  /** The default card's swatch: the workspace's colours, or the stylesheet's. */
  protected readonly workspaceSwatch = computed(() => {
    const tenant = this.auth.activeTenant();
    return {
      accent: tenant?.brandColor || DEFAULT_COLORS.accent,
      paper: DEFAULT_COLORS.paper,
    };
  });

  protected readonly languageOptions: SelectOption[] = this.languages.map((language) => ({
    value: language.code,
    label: `${languageFlag(language.code)} ${language.nativeName} (${language.code.toUpperCase()})`,
  }));
  protected readonly colorParts: readonly (keyof CustomColors)[] = ['accent', 'ink', 'paper'];
  protected readonly presetKey = presetKey;

  protected avatarName(emoji: string, fallback: string): string {
    const key = AVATAR_KEYS[emoji];
    return key ? this.i18n.t(key) : fallback;
  }

  /** A preset's translated name or tagline, or its own text when no translation exists. */
  protected presetText(id: string, part: 'name' | 'tagline', own: string): string {
    const key = `settings.preset.${presetKey(id)}.${part}`;
    const translated = this.i18n.t(key);
    return translated && translated !== key ? translated : own;
  }

  protected chooseLanguage(lang: string): void {
    void this.i18n.setLang(lang);
    this.audit.log('settings.language.changed', this.target(), { lang });
  }

  protected useWorkspaceTheme(): void {
    this.prefs.setThemePreset(null);
    this.theme.applyChosen();
    this.audit.log('settings.theme.reset', this.target());
  }

  protected choosePreset(id: string): void {
    const preset = this.presets.find((p) => p.id === id);
    if (!preset) return;
    this.prefs.setThemePreset(id);
    this.theme.applyChosen();
    this.audit.log('settings.theme.changed', this.target(), { preset: id });
  }

  protected setColor(part: keyof CustomColors, value: string): void {
    const next = { ...this.colors(), [part]: value };
    this.colors.set(next);
    const root = this.document.documentElement;
    root.style.setProperty('--accent', next.accent);
    root.style.setProperty('--ink', next.ink);
    root.style.setProperty('--paper', next.paper);
    writeStorage(this.storage, CUSTOM_COLORS_KEY, JSON.stringify(next));
  }

  /** A colour is chosen once the drag or the picker ends: one audit entry, not one per step. */
  protected colorChosen(): void {
    this.audit.log('settings.theme.custom', this.target());
  }

  protected resetColors(): void {
    removeStorage(this.storage, CUSTOM_COLORS_KEY);
    this.colors.set({ ...DEFAULT_COLORS });
    const root = this.document.documentElement;
    for (const property of ['--accent', '--ink', '--paper']) root.style.removeProperty(property);
    this.theme.applyChosen();
  }

  protected exportDevice(): void {
    const user = this.user();
    const now = this.now();
    downloadJson(this.document, deviceFileName(user?.email, now), {
      exportedAt: new Date(now).toISOString(),
      user: {
        id: user?.id ?? null,
        email: user?.email ?? null,
        displayName: user?.displayName ?? null,
        lang: this.lang(),
      },
      data: deviceData(storageEntries(this.storage)),
      note: this.i18n.t('settings.exportLocalNote'),
    });
    this.audit.log('privacy.export.local', this.target());
  }

  private target() {
    return { targetKind: 'user', targetId: this.user()?.id ?? 'anon' };
  }
}
