import { asRecord, isRecord, optionalText, text } from './backend';
import { MultilingualText } from './languages';
import { LayoutId, ThemeTokens, isLayoutId, mapThemeTokens } from './themes';

/** A workspace (school or publisher) with its branding, as the client uses it. */
export interface Tenant {
  id: string;
  slug: string;
  name: string;
  kind: string;
  logoUrl?: string;
  brandColor: string;
  brandColorDark?: string;
  welcomeMessage?: MultilingualText;
  loginTagline?: MultilingualText;
  heroImage?: string;
  plan: string;
  createdAt: string;
  dataRegion: string;
  consentDPA: boolean;
  themePresetId?: string;
  themeTokens?: ThemeTokens;
  layoutPreset?: LayoutId;
}

/** The tenant record from the backend's branding record. */
export function mapTenant(value: unknown): Tenant {
  const record = asRecord(value);
  const branding = asRecord(record['branding']);
  return {
    id: text(record['id']),
    slug: text(record['slug']),
    name: text(record['name']),
    kind: text(record['kind'], 'publisher'),
    logoUrl: optionalText(record['logo_url'], false),
    brandColor: text(record['brand_color']),
    brandColorDark: optionalText(record['brand_color_dark']),
    welcomeMessage: multilingual(branding['welcomeMessage']),
    loginTagline: multilingual(branding['loginTagline']),
    heroImage: optionalText(branding['heroImage']),
    plan: text(record['plan'], 'starter'),
    createdAt: text(record['created_at']),
    dataRegion: text(record['data_region'], 'eu-west'),
    consentDPA: Boolean(record['consent_dpa']),
    themePresetId: optionalText(record['theme_preset_id']),
    themeTokens: isRecord(branding['themeTokens'])
      ? mapThemeTokens(branding['themeTokens'])
      : undefined,
    layoutPreset: isLayoutId(branding['layoutPreset']) ? branding['layoutPreset'] : undefined,
  };
}

function multilingual(value: unknown): MultilingualText | undefined {
  if (typeof value === 'string') return value;
  if (!isRecord(value)) return undefined;
  return Object.fromEntries(
    Object.entries(value).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );
}
