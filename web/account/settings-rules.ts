/**
 * The settings page's rules: accessibility preferences and their limits, own
 * colours, the language list's flags, and the device-data download.
 */
import { isRecord } from '../core/backend';
import { percent } from '../core/numbers';
import { dayKey } from '../core/dates';

export const A11Y_KEY = 'lumetra.a11y.v1';
export const CUSTOM_COLORS_KEY = 'lumetra.custom-colors.v1';

export const MIN_FONT_SCALE = 0.75;
export const MAX_FONT_SCALE = 1.6;
export const FONT_SCALE_STEP = 0.05;

export interface A11yPrefs {
  fontScale: number;
  dyslexic: boolean;
  highContrast: boolean;
}

export const DEFAULT_A11Y: Readonly<A11yPrefs> = {
  fontScale: 1,
  dyslexic: false,
  highContrast: false,
};

/** Rounded to two decimals, then kept within 0.75–1.6. */
export function clampFontScale(scale: number): number {
  if (!Number.isFinite(scale)) return DEFAULT_A11Y.fontScale;
  const rounded = Math.round(scale * 100) / 100;
  return Math.min(MAX_FONT_SCALE, Math.max(MIN_FONT_SCALE, rounded));
}

/**
 * A stored record merged over the defaults; unreadable text gives the
 * defaults. A stored scale out of range is kept until the next change.
 */
export function parseA11y(raw: string | null): A11yPrefs {
  if (!raw) return { ...DEFAULT_A11Y };
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return { ...DEFAULT_A11Y };
  }
  if (!isRecord(parsed)) return { ...DEFAULT_A11Y };
  const scale = parsed['fontScale'];
  return {
    fontScale: typeof scale === 'number' && Number.isFinite(scale) ? scale : DEFAULT_A11Y.fontScale,
    dyslexic: parsed['dyslexic'] === true,
    highContrast: parsed['highContrast'] === true,
  };
}

/** "Now 115%": the scale in percent without decimals. */
export function fontScalePercent(scale: number): number {
  return percent(scale, 1);
}

export interface CustomColors {
  accent: string;
  ink: string;
  paper: string;
}

export const DEFAULT_COLORS: Readonly<CustomColors> = {
  accent: '#8f1e1e',
  ink: '#111113',
  paper: '#faf8f4',
};

const HEX = /^#[0-9a-f]{6}$/i;

export function parseColors(raw: string | null): CustomColors {
  let parsed: unknown;
  try {
    parsed = raw ? JSON.parse(raw) : null;
  } catch {
    parsed = null;
  }
  const record = isRecord(parsed) ? parsed : {};
  const pickColour = (key: keyof CustomColors): string => {
    const value = record[key];
    return typeof value === 'string' && HEX.test(value) ? value : DEFAULT_COLORS[key];
  };
  return { accent: pickColour('accent'), ink: pickColour('ink'), paper: pickColour('paper') };
}

const FLAGS: Readonly<Record<string, string>> = {
  en: '🇬🇧',
  zh: '🇨🇳',
  es: '🇪🇸',
  hi: '🇮🇳',
  ar: '🇸🇦',
  fr: '🇫🇷',
  nl: '🇳🇱',
  bn: '🇧🇩',
  pt: '🇵🇹',
  ru: '🇷🇺',
  ur: '🇵🇰',
  id: '🇮🇩',
  de: '🇩🇪',
  it: '🇮🇹',
  ja: '🇯🇵',
  sw: '🇰🇪',
  mr: '🇮🇳',
  tr: '🇹🇷',
  vi: '🇻🇳',
  ko: '🇰🇷',
  ta: '🇮🇳',
};

export function languageFlag(code: string): string {
  return FLAGS[code] ?? '🌐';
}

/** `lumetra-classic` → `lumetraClassic`, for the preset's translation keys. */
export function presetKey(id: string): string {
  return id.replace(/-(.)/g, (_, letter: string) => letter.toUpperCase());
}

const SESSION_STORAGE_KEY = 'lumetra.session.v1';
const SECRET_FIELDS = ['token', 'refreshToken'];

/**
 * Every `lumetra.` entry of the storage, parsed as JSON where it is JSON;
 * the session's tokens are left out.
 */
export function deviceData(entries: Iterable<[string, string]>): Record<string, unknown> {
  const data: Record<string, unknown> = {};
  for (const [key, raw] of entries) {
    if (!key.startsWith('lumetra.')) continue;
    let value: unknown;
    try {
      value = JSON.parse(raw);
    } catch {
      value = raw;
    }
    if (key === SESSION_STORAGE_KEY && isRecord(value)) {
      value = Object.fromEntries(
        Object.entries(value).filter(([field]) => !SECRET_FIELDS.includes(field)),
      );
    }
    data[key] = value;
  }
  return data;
}

/** `Quillara-device-<address, runs of other characters as one hyphen>-<YYYY-MM-DD>.json`. */
export function deviceFileName(email: string | undefined, now: number): string {
  const who = email ? email.replace(/[^\p{L}\p{N}]+/gu, '-') : 'me';
  return `Quillara-device-${who}-${dayKey(now)}.json`;
}

/** The storage's entries, read defensively (a failing storage gives none). */
export function storageEntries(storage: Storage | null): [string, string][] {
  const out: [string, string][] = [];
  if (!storage) return out;
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key === null) continue;
      out.push([key, storage.getItem(key) ?? '']);
    }
  } catch {
    return out;
  }
  return out;
}
