import { mapTenant } from './tenant';

describe('mapTenant', () => {
  it('fills the defaults of an empty record', () => {
    expect(mapTenant({})).toEqual({
      id: '',
      slug: '',
      name: '',
      kind: 'publisher',
      brandColor: '',
      plan: 'starter',
      createdAt: '',
      dataRegion: 'eu-west',
      consentDPA: false,
    });
  });

  it('maps a full branding record', () => {
    const tenant = mapTenant({
      id: 't1',
      slug: 'north',
      name: 'North Press',
      kind: 'school',
      logo_url: '',
      brand_color: '#123456',
      brand_color_dark: '#654321',
      plan: 'pro',
      created_at: '2025-01-01',
      data_region: 'eu-central',
      consent_dpa: 1,
      theme_preset_id: 'nordic-steel',
      branding: {
        welcomeMessage: { en: 'Hi', tr: 'Merhaba' },
        loginTagline: 'Read on',
        heroImage: 'https://img.example/h.png',
        themeTokens: { accent: '#ff0000', density: 'compact', unknown: 'x', ink: 5 },
        layoutPreset: 'book',
      },
    });
    expect(tenant).toMatchObject({
      id: 't1',
      kind: 'school',
      brandColor: '#123456',
      brandColorDark: '#654321',
      consentDPA: true,
      themePresetId: 'nordic-steel',
      welcomeMessage: { en: 'Hi', tr: 'Merhaba' },
      loginTagline: 'Read on',
      heroImage: 'https://img.example/h.png',
      themeTokens: { accent: '#ff0000', density: 'compact' },
      layoutPreset: 'book',
    });
    expect(tenant.logoUrl).toBeUndefined();
  });
});
