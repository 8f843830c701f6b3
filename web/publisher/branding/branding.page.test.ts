import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { I18nService } from '../../core/i18n.service';
import { Tenant } from '../../core/tenant';
import { deferred, fakeI18n } from '../../core/testing';
import { ThemeService } from '../../core/theme.service';
import { LAYOUT_PRESETS, THEME_PRESETS } from '../../core/themes';
import BrandingPage from './branding.page';

const tenant = (brandColor: string): Tenant =>
  ({ id: 't1', slug: 'harbor', name: 'Harbor', brandColor }) as Tenant;

/** The page over a workspace whose fresh branding arrives when the test says so. */
function render() {
  const active = signal<Tenant | null>(tenant('#111111'));
  const refreshed = deferred<void>();
  TestBed.configureTestingModule({
    providers: [
      {
        provide: AuthService,
        useValue: {
          activeTenant: active,
          session: signal(null),
          backendBacked: signal(true),
          refreshTenant: () => refreshed.promise,
        },
      },
      { provide: ApiClient, useValue: {} },
      {
        provide: ThemeService,
        useValue: { presets: THEME_PRESETS, layouts: LAYOUT_PRESETS, previewTokens: vi.fn() },
      },
      { provide: I18nService, useValue: fakeI18n() },
    ],
  });
  const fixture = TestBed.createComponent(BrandingPage);
  fixture.detectChanges();
  const colour = () =>
    (fixture.nativeElement as HTMLElement).querySelector<HTMLInputElement>(
      '[data-testid=branding-color] input, input[data-testid=branding-color]',
    )!;
  const settle = async () => {
    await fixture.whenStable();
    fixture.detectChanges();
  };
  return { fixture, active, refreshed, colour, settle };
}

describe('BrandingPage', () => {
  it('takes the fresh branding while nothing is edited', async () => {
    const { active, refreshed, colour, settle } = render();
    active.set(tenant('#222222'));
    refreshed.resolve();
    await settle();
    expect(colour().value).toBe('#222222');
  });

  it('keeps a change typed while the fresh branding was on its way', async () => {
    const { active, refreshed, colour, settle } = render();
    colour().value = '#0a6b3d';
    colour().dispatchEvent(new Event('input'));
    active.set(tenant('#222222'));
    refreshed.resolve();
    await settle();
    expect(colour().value).toBe('#0a6b3d');
  });
});
