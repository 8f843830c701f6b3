import { describe, expect, it } from 'vitest';

import { Tenant } from '../../core/tenant';
import {
  brandingBody,
  brandingFrom,
  brandingSaveErrorKey,
  previewVars,
  withText,
} from './branding-rules';

const TENANT: Tenant = {
  id: 't-1',
  slug: 'harbor',
  name: 'Harbor',
  kind: 'publisher',
  brandColor: '#1c4a8f',
  welcomeMessage: { tr: 'Hoş geldiniz', en: 'Welcome' },
  plan: 'pro',
  createdAt: '',
  dataRegion: 'eu-west',
  consentDPA: true,
};

describe('branding', () => {
  it('starts from the defaults, keeping the default dark colour when only one is set', () => {
    expect(brandingFrom(null)).toMatchObject({ brandColor: '#8f1e1e', brandDark: '#5a0f0f' });
    expect(brandingFrom(TENANT)).toMatchObject({ brandColor: '#1c4a8f', brandDark: '#5a0f0f' });
  });

  it('edits one language and keeps the others in the saved body', () => {
    const state = brandingFrom(TENANT);
    const edited = { ...state, welcome: withText(state.welcome, 'nl', 'Welkom') };
    expect(brandingBody(edited)['branding']).toMatchObject({
      welcomeMessage: { tr: 'Hoş geldiniz', en: 'Welcome', nl: 'Welkom' },
    });
  });

  it('gives the preview the colours and a quoted background', () => {
    const state = { ...brandingFrom(TENANT), heroUrl: 'https://x.test/a"b).jpg' };
    expect(previewVars(state)).toEqual({
      '--brand': '#1c4a8f',
      '--brand-dark': '#5a0f0f',
      '--hero': 'url("https://x.test/a\\22 b).jpg")',
    });
    expect(previewVars(brandingFrom(null))['--hero']).toBe('none');
  });

  it.each<[string, unknown, string]>([
    [
      'values the backend refused',
      { status: 400, code: 'bad_request', message: "Field 'brand_color' must be a colour." },
      'branding.saveFailed',
    ],
    [
      'a role that may not brand',
      { status: 403, code: 'forbidden', message: 'Your role may not change its branding.' },
      'reason.forbidden',
    ],
    ['a refusal without a reason', { status: 404 }, 'branding.saveFailed'],
    [
      'no answer at all',
      { status: 0, code: 'network', message: 'Failed to fetch' },
      'branding.saveFailed',
    ],
  ])('tells the user why a save failed: %s', (_name, error, expected) => {
    expect(brandingSaveErrorKey(error)).toBe(expected);
  });
});
