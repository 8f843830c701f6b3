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

/**
 * Surface properties no token names, derived from a dark paper: cards, hover
 * shades, secondary text, the focus ring and shadows would otherwise keep
 * their light values under light text.
 */
export const SURFACE_PROPERTIES: readonly string[] = [
  'color-scheme',
  '--card',
  '--margin',
  '--ink-80',
  '--mute',
  '--focus',
  '--shadow-1',
  '--shadow-2',
];

/** Every custom property a theme may set; removing them all restores the stylesheet. */
export const THEME_PROPERTIES: readonly string[] = [
  ...Object.values(TOKEN_PROPERTIES).flat(),
  ...SURFACE_PROPERTIES,
];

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
  const surfaces = surfaceStyles(tokens);
  return [
    ...(Object.keys(TOKEN_PROPERTIES) as ColourAndShapeToken[]).flatMap((name) =>
      TOKEN_PROPERTIES[name].map((property): [string, string | null] => [
        property,
        tokens[name] ? tokens[name] : null,
      ]),
    ),
    ...SURFACE_PROPERTIES.map((property): [string, string | null] => [
      property,
      surfaces?.[property] ?? null,
    ]),
  ];
}

/** An `#rgb` or `#rrggbb` colour as red, green and blue (0–255); null for anything else. */
export function parseHex(colour: string | undefined): [number, number, number] | null {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(colour?.trim() ?? '');
  if (!m) return null;
  const hex = m[1].length === 3 ? [...m[1]].map((c) => c + c).join('') : m[1];
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16)) as [number, number, number];
}

/** WCAG relative luminance of an sRGB colour. */
export function luminance([r, g, b]: [number, number, number]): number {
  const channel = (c: number) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

/** WCAG contrast ratio of two colours (1 to 21). */
export function contrastRatio(a: [number, number, number], b: [number, number, number]): number {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

function mix(a: [number, number, number], b: [number, number, number], share: number): string {
  return (
    '#' +
    a
      .map((c, i) => Math.round(c + (b[i] - c) * share))
      .map((c) => c.toString(16).padStart(2, '0'))
      .join('')
  );
}

/**
 * The surfaces of a token set whose paper is dark (and whose ink is light):
 * cards and hover shades a step above the paper, secondary text between ink
 * and paper, the warning colour as focus ring. Null for a light paper, where
 * the stylesheet's values fit.
 */
export function surfaceStyles(tokens: ThemeTokens): Record<string, string> | null {
  const paper = parseHex(tokens.paper);
  if (!paper || luminance(paper) >= 0.18) return null;
  const ink = parseHex(tokens.ink) ?? [242, 238, 230];
  return {
    'color-scheme': 'dark',
    '--card': mix(paper, ink, 0.04),
    '--margin': mix(paper, ink, 0.1),
    '--ink-80': mix(ink, paper, 0.08),
    '--mute': mix(ink, paper, 0.32),
    '--focus': tokens.warn || '#e8c372',
    '--shadow-1': '0 1px 2px rgb(0 0 0 / 40%), 0 1px 3px rgb(0 0 0 / 50%)',
    '--shadow-2': '0 4px 12px rgb(0 0 0 / 50%), 0 12px 32px rgb(0 0 0 / 45%)',
  };
}

function withoutUndefined(tokens: ThemeTokens): ThemeTokens {
  return Object.fromEntries(Object.entries(tokens).filter(([, value]) => value !== undefined));
}
