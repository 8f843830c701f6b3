import { isRecord } from './backend';

/** The part of the design tokens that a preset, a workspace or a preview may override. */
export interface ThemeTokens {
  accent?: string;
  accentSoft?: string;
  accentDark?: string;
  ink?: string;
  paper?: string;
  paper2?: string;
  rule?: string;
  ok?: string;
  bad?: string;
  warn?: string;
  fontDisplay?: string;
  fontBody?: string;
  radiusMd?: string;
  radiusLg?: string;
  density?: Density;
}

export type Density = 'cozy' | 'compact';

type ColourAndShapeToken = Exclude<keyof ThemeTokens, 'density'>;

/** The custom properties each token is written to on the document root. */
export const TOKEN_PROPERTIES: Readonly<Record<ColourAndShapeToken, readonly string[]>> = {
  accent: ['--accent'],
  accentSoft: ['--accent-soft'],
  accentDark: ['--accent-dark'],
  ink: ['--ink'],
  paper: ['--paper'],
  paper2: ['--paper-2'],
  rule: ['--rule', '--rule-soft'],
  ok: ['--ok'],
  bad: ['--bad'],
  warn: ['--warn'],
  fontDisplay: ['--font-display'],
  fontBody: ['--font-body'],
  radiusMd: ['--r-md'],
  radiusLg: ['--r-lg'],
};

/** Every custom property a theme may set; removing them all restores the stylesheet. */
export const THEME_PROPERTIES: readonly string[] = Object.values(TOKEN_PROPERTIES).flat();

export interface ThemePreset {
  id: string;
  name: string;
  tagline: string;
  tokens: Required<ThemeTokens>;
}

const SERIF = "'Fraunces', Georgia, serif";
const SANS = "'Inter', system-ui, sans-serif";

export const THEME_PRESETS: readonly ThemePreset[] = [
  {
    id: 'lumetra-classic',
    name: 'Quillara Classic',
    tagline: 'Krem + mürekkep + bordo accent — kurumsal, sıcak',
    tokens: {
      accent: '#8f1e1e',
      accentSoft: '#faece8',
      accentDark: '#5a0f0f',
      ink: '#111113',
      paper: '#faf8f4',
      paper2: '#efe9df',
      rule: '#d8d1c3',
      ok: '#0b7040',
      bad: '#8f1e1e',
      warn: '#8a6100',
      fontDisplay: SERIF,
      fontBody: SANS,
      radiusMd: '12px',
      radiusLg: '18px',
      density: 'cozy',
    },
  },
  {
    id: 'nordic-steel',
    name: 'Nordic Steel',
    tagline: 'Lacivert + beyaz, minimal — üniversite düzeyi',
    tokens: {
      accent: '#1c4a8f',
      accentSoft: '#e9f0f8',
      accentDark: '#0e2a5a',
      ink: '#0d1626',
      paper: '#ffffff',
      paper2: '#f3f6fa',
      rule: '#d7dee8',
      ok: '#0a7c48',
      bad: '#c43b3b',
      warn: '#8a6100',
      fontDisplay: SANS,
      fontBody: SANS,
      radiusMd: '8px',
      radiusLg: '12px',
      density: 'compact',
    },
  },
  {
    id: 'anadolu-green',
    name: 'Anadolu Yeşili',
    tagline: 'Zümrüt + sıcak krem — K-12 okul atmosferi',
    tokens: {
      accent: '#13745a',
      accentSoft: '#e3f3eb',
      accentDark: '#0a4a39',
      ink: '#182621',
      paper: '#fbfaf4',
      paper2: '#eef2ea',
      rule: '#cfd8d1',
      ok: '#0b7040',
      bad: '#8f1e1e',
      warn: '#8a6100',
      fontDisplay: SERIF,
      fontBody: SANS,
      radiusMd: '14px',
      radiusLg: '20px',
      density: 'cozy',
    },
  },
  {
    id: 'warm-ochre',
    name: 'Warm Ochre',
    tagline: 'Terakota + bej — klasik yayınevi',
    tokens: {
      accent: '#a0501a',
      accentSoft: '#faeedb',
      accentDark: '#7a3b0d',
      ink: '#2a1e14',
      paper: '#fdf6ec',
      paper2: '#f2e8d4',
      rule: '#d6c7a9',
      ok: '#0b7040',
      bad: '#8f1e1e',
      warn: '#8a6100',
      fontDisplay: SERIF,
      fontBody: SANS,
      radiusMd: '10px',
      radiusLg: '16px',
      density: 'cozy',
    },
  },
  {
    id: 'midnight-focus',
    name: 'Midnight Focus',
    tagline: 'Koyu + neon accent — gece modu çalışkanları için',
    tokens: {
      accent: '#d9a76e',
      accentSoft: '#2a241b',
      accentDark: '#f0c187',
      ink: '#f2eee6',
      paper: '#111113',
      paper2: '#1b1b1e',
      rule: '#2a2a2e',
      ok: '#3fd58f',
      bad: '#f06c6c',
      warn: '#f0c187',
      fontDisplay: SERIF,
      fontBody: SANS,
      radiusMd: '12px',
      radiusLg: '18px',
      density: 'cozy',
    },
  },
];

export type LayoutId = 'classic' | 'minimal' | 'focused' | 'book';

export interface LayoutPreset {
  id: LayoutId;
  name: string;
  description: string;
}

export const DEFAULT_LAYOUT: LayoutId = 'classic';

export const LAYOUT_PRESETS: readonly LayoutPreset[] = [
  {
    id: 'classic',
    name: 'Classic',
    description: '3-kolon: TOC solda, Tutor sağda, geniş reader ortada (varsayılan)',
  },
  {
    id: 'minimal',
    name: 'Minimal',
    description: 'Tek-kolon; TOC drawer, Tutor altta bottom-sheet',
  },
  { id: 'focused', name: 'Focused', description: 'TOC + Reader; Tutor sadece istenince açılır' },
  {
    id: 'book',
    name: 'Book',
    description: 'Kitap stili: iki sayfa yan yana, büyük tipografi, no chrome',
  },
];

export function isLayoutId(value: unknown): value is LayoutId {
  return LAYOUT_PRESETS.some((layout) => layout.id === value);
}

export function findPreset(id: string | undefined): ThemePreset | undefined {
  return THEME_PRESETS.find((preset) => preset.id === id);
}

/** A token set from backend or stored JSON: known tokens with text values only. */
export function mapThemeTokens(value: unknown): ThemeTokens {
  if (!isRecord(value)) return {};
  const tokens: ThemeTokens = {};
  for (const name of Object.keys(TOKEN_PROPERTIES) as ColourAndShapeToken[]) {
    const token = value[name];
    if (typeof token === 'string') tokens[name] = token;
  }
  if (value['density'] === 'cozy' || value['density'] === 'compact') {
    tokens.density = value['density'];
  }
  return tokens;
}

/** What a workspace's theme needs from its tenant record. */
export interface ThemedTenant {
  themePresetId?: string;
  themeTokens?: ThemeTokens;
  brandColor?: string;
  brandColorDark?: string;
}

/**
 * A workspace's tokens: its preset's (if the id is known), overlaid by its own,
 * with the brand colours standing in for a missing accent and dark accent.
 */
export function tenantTokens(tenant: ThemedTenant): ThemeTokens {
  const tokens: ThemeTokens = {
    ...findPreset(tenant.themePresetId)?.tokens,
    ...withoutUndefined(tenant.themeTokens ?? {}),
  };
  if (!tokens.accent && tenant.brandColor) tokens.accent = tenant.brandColor;
  if (!tokens.accentDark && tenant.brandColorDark) tokens.accentDark = tenant.brandColorDark;
  return tokens;
}

/** Each theme property with its value, or null where it is to be removed. */
export function tokenStyles(tokens: ThemeTokens): [property: string, value: string | null][] {
  return (Object.keys(TOKEN_PROPERTIES) as ColourAndShapeToken[]).flatMap((name) =>
    TOKEN_PROPERTIES[name].map((property): [string, string | null] => [
      property,
      tokens[name] ? tokens[name] : null,
    ]),
  );
}

function withoutUndefined(tokens: ThemeTokens): ThemeTokens {
  return Object.fromEntries(Object.entries(tokens).filter(([, value]) => value !== undefined));
}
