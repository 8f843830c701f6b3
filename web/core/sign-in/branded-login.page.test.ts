import { computed, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { ActivatedRoute, Router, convertToParamMap, provideRouter } from '@angular/router';

import { ApiClient } from '../api-client';
import { AuditLog } from '../audit-log';
import { AuthService } from '../auth.service';
import { FETCH } from '../browser-globals';
import { Session } from '../session';
import { Tenant } from '../tenant';
import { ThemeService } from '../theme.service';
import { fakeFetch, textResponse } from '../testing';
import BrandedLoginPage from './branded-login.page';

const branding = {
  id: 't1',
  slug: 'acme',
  name: 'Acme Press',
  brand_color: '#123456',
  branding: { heroImage: 'https://cdn.example/hero.jpg' },
};

interface Setup {
  signedIn?: boolean;
  catalogue?: unknown;
  brand?: unknown;
  memberships?: string[];
}

async function render(options: Setup) {
  const applied: (Tenant | undefined)[] = [];
  const switched: string[] = [];
  const logged: string[] = [];
  const memberships = (options.memberships ?? []).map((tenantId) => ({
    tenantId,
    tenantName: tenantId,
    role: 'learner' as const,
    since: '',
  }));
  const media = fakeFetch((call) =>
    call.url.endsWith('/media/file/brand/acme/logo.png')
      ? textResponse(200, 'png')
      : textResponse(404),
  );
  const api = {
    token: () => null,
    get: async (path: string) => {
      if (path === '/public/marketplace') {
        if (options.catalogue === undefined) throw { status: 500 };
        return options.catalogue;
      }
      if (path === '/tenants/by-slug/acme/branding') {
        if (options.brand === undefined) throw { status: 404 };
        return options.brand;
      }
      throw { status: 404 };
    },
  };
  const auth = {
    user: signal(null),
    isAuthenticated: computed(() => options.signedIn === true),
    defaultPath: () => '/study',
    login: async () =>
      ({
        user: { memberships },
        activeTenantId: 'home',
      }) as unknown as Session,
    switchTenant: (id: string) => switched.push(id),
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([{ path: '**', children: [] }]),
      {
        provide: ActivatedRoute,
        useValue: { snapshot: { paramMap: convertToParamMap({ slug: 'acme' }) } },
      },
      { provide: ApiClient, useValue: api },
      { provide: AuthService, useValue: auth },
      {
        provide: AuditLog,
        useValue: {
          log: (action: string, target: { targetId: string }) =>
            logged.push(`${action} ${target.targetId}`),
        },
      },
      { provide: ThemeService, useValue: { applyTenant: (t?: Tenant) => applied.push(t) } },
      { provide: FETCH, useValue: media.fetch },
    ],
  });
  const fixture = TestBed.createComponent(BrandedLoginPage);
  for (let i = 0; i < 10; i++) await Promise.resolve();
  await fixture.whenStable();
  fixture.detectChanges();
  const root: HTMLElement = fixture.nativeElement;
  const signIn = async () => {
    root.querySelector('form')!.dispatchEvent(new Event('submit', { cancelable: true }));
    await fixture.whenStable();
    for (let i = 0; i < 10; i++) await Promise.resolve();
  };
  return {
    root,
    applied,
    switched,
    logged,
    signIn,
    mediaCalls: media.calls,
    router: TestBed.inject(Router),
  };
}

describe('branded sign-in page', () => {
  it('names the publisher from the catalogue and applies its theme before sign-in', async () => {
    const catalogue = [
      { publisher_slug: 'acme', publisher_name: 'Acme Press', tenant_id: 't1' },
      { publisher_slug: 'acme', publisher_name: 'Acme Press', tenant_id: 't1' },
    ];
    const { root, applied } = await render({ catalogue, brand: branding });
    expect(root.textContent).toContain('Acme Press');
    expect(root.querySelector('.foot')?.textContent).toContain('branded.bookCount');
    expect(applied.map((t) => t?.id)).toEqual(['t1']);
    const hero = root.querySelector<HTMLElement>('.hero')!;
    expect(hero.style.background).toContain('https://cdn.example/hero.jpg');
  });

  it('leaves a signed-in visitor’s theme alone and ignores a plain-http hero', async () => {
    const brand = { ...branding, branding: { heroImage: 'http://cdn.example/hero.jpg' } };
    const { root, applied } = await render({ signedIn: true, catalogue: [], brand });
    expect(applied).toEqual([]);
    expect(root.querySelector<HTMLElement>('.hero')!.style.background).toBe('');
  });

  it('shows a platform logo from a local object URL, never from the platform address', async () => {
    URL.createObjectURL = () => 'blob:logo';
    const brand = { ...branding, logo_url: '/media/brand/acme/logo.png' };
    const { root, mediaCalls } = await render({ catalogue: [], brand });
    for (let i = 0; i < 10; i++) await Promise.resolve();
    expect(mediaCalls.map((call) => call.url)).toEqual([
      expect.stringMatching(/\/media\/file\/brand\/acme\/logo\.png$/),
    ]);
    expect(root.querySelector('[data-testid=brand-logo]')?.getAttribute('src')).toBe('blob:logo');
  });

  it('leaves out a plain-http logo, which the packaged client may not show', async () => {
    const brand = { ...branding, logo_url: 'http://cdn.example/logo.png' };
    const { root } = await render({ catalogue: [], brand });
    expect(root.querySelector('[data-testid=brand-logo]')).toBeNull();
  });

  it('shows the form with the branding alone when the catalogue has no books', async () => {
    const { root } = await render({ catalogue: [], brand: branding });
    expect(root.querySelector('form')).not.toBeNull();
  });

  it('shows the not-found state without a publisher', async () => {
    const { root } = await render({ catalogue: [] });
    expect(root.querySelector('h1')?.textContent).toContain('branded.notFound');
    TestBed.resetTestingModule();
    const failed = await render({ brand: branding });
    expect(failed.root.querySelector('form')).toBeNull();
  });

  it('activates the publisher’s workspace for a member and records the branded sign-in', async () => {
    const catalogue = [{ publisher_slug: 'acme', publisher_name: 'Acme Press', tenant_id: 't1' }];
    const member = await render({ catalogue, brand: branding, memberships: ['home', 't1'] });
    await member.signIn();
    expect(member.switched).toEqual(['t1']);
    expect(member.logged).toEqual(['login.branded t1']);
    expect(member.router.url).toBe('/study');

    TestBed.resetTestingModule();
    const stranger = await render({ catalogue, brand: branding, memberships: ['home'] });
    await stranger.signIn();
    expect(stranger.switched).toEqual([]);
  });
});
