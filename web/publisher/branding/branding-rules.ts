import { isApiError } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import { Tenant } from '../../core/tenant';
import { LayoutId } from '../../core/themes';

/** Languages the welcome texts are written in, in the order offered. */
export const TEXT_LANGS = ['tr', 'en', 'nl'] as const;

export interface BrandingState {
  logoUrl: string;
  heroUrl: string;
  brandColor: string;
  brandDark: string;
  welcome: Record<string, string>;
  tagline: Record<string, string>;
  themePresetId: string;
  layoutPreset: LayoutId;
}

function textMap(value: MultilingualText | undefined): Record<string, string> {
  if (!value) return {};
  if (typeof value === 'string') return { en: value };
  return Object.fromEntries(
    Object.entries(value).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );
}

/** The editable values of a workspace, with defaults where it has none. */
export function brandingFrom(tenant: Tenant | null): BrandingState {
  return {
    logoUrl: tenant?.logoUrl ?? '',
    heroUrl: tenant?.heroImage ?? '',
    brandColor: tenant?.brandColor || '#8f1e1e',
    brandDark: tenant?.brandColorDark || '#5a0f0f',
    welcome: textMap(tenant?.welcomeMessage),
    tagline: textMap(tenant?.loginTagline),
    themePresetId: tenant?.themePresetId ?? 'lumetra-classic',
    layoutPreset: tenant?.layoutPreset ?? 'classic',
  };
}

/** The body of the branding save. */
export function brandingBody(state: BrandingState): Record<string, unknown> {
  return {
    logo_url: state.logoUrl,
    brand_color: state.brandColor,
    brand_color_dark: state.brandDark,
    theme_preset_id: state.themePresetId,
    branding: {
      heroImage: state.heroUrl,
      welcomeMessage: state.welcome,
      loginTagline: state.tagline,
      layoutPreset: state.layoutPreset,
    },
  };
}

/** A CSS url() of an address, quoted so that no character of it ends the value. */
function cssUrl(address: string): string {
  return `url("${address.replace(/["\\\n\r]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}")`;
}

/** Style variables of the preview, so that it follows every keystroke. */
export function previewVars(state: BrandingState): Record<string, string> {
  return {
    '--brand': state.brandColor,
    '--brand-dark': state.brandDark,
    '--hero': state.heroUrl.trim() ? cssUrl(state.heroUrl.trim()) : 'none',
  };
}

/** One language's entry of a text map changed; the others stay as they are. */
export function withText(
  map: Readonly<Record<string, string>>,
  lang: string,
  value: string,
): Record<string, string> {
  return { ...map, [lang]: value };
}

/**
 * What a failed save tells the user: values the backend refused (400) get the
 * hint on what it expects (`key`); any other refusal with a reason (a role
 * that may not brand the workspace, say) gets that reason as written (`text`).
 */
export function saveFailure(error: unknown): { key: string; text: string } {
  if (isApiError(error) && error.status !== 400 && error.status !== 0 && error.message) {
    return { key: '', text: error.message };
  }
  return { key: 'branding.saveFailed', text: '' };
}
