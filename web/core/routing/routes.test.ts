import { computed, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Title } from '@angular/platform-browser';
import {
  Router,
  Routes,
  TitleStrategy,
  provideRouter,
  withComponentInputBinding,
} from '@angular/router';
import { RouterTestingHarness } from '@angular/router/testing';

import { AuthService } from '../auth.service';
import { FETCH, LOCAL_STORAGE } from '../browser-globals';
import { I18nService } from '../i18n.service';
import { Role, defaultPathFor, searchPathFor } from '../session';
import { BRANDING_ROLES, navGroups } from '../shell/shell-rules';
import { MemoryStorage, fakeFetch, jsonResponse, textResponse } from '../testing';
import { browserRoutes } from './browser.routes';
import { nativeRoutes } from './native.routes';
import { searchRedirect } from './redirects';
import { WindowTitleStrategy } from './window-title';

interface Who {
  role: Role;
  mustChangePassword?: boolean;
}

/** Just what the guards, redirects and pages read of the session. */
function fakeAuth(who: Who | null) {
  const role = signal<Role | null>(who?.role ?? null);
  const user = signal(
    who
      ? {
          id: 'u1',
          email: 'u1@example.org',
          displayName: 'Uma One',
          locale: 'en',
          memberships: [{ tenantId: 't1', tenantName: 'One', role: who.role, since: '' }],
          mustChangePassword: who.mustChangePassword === true,
          createdAt: '',
        }
      : null,
  );
  return {
    user,
    activeRole: role,
    session: computed(() => (user() ? { user: user(), activeTenantId: 't1' } : null)),
    activeTenant: signal(null),
    isAuthenticated: computed(() => user() !== null),
    backendBacked: signal(false),
    hasRole: (...roles: Role[]) => role() !== null && roles.includes(role()!),
    defaultPath: () => defaultPathFor(role()),
    searchPath: () => searchPathFor(role()),
    logout: () => undefined,
    switchTenant: () => undefined,
    temporaryPassword: () => null,
    workspacePath: (path: string) => path,
  };
}

const DICTIONARIES: Record<string, Record<string, string>> = {
  en: {
    'app.title': 'Quillara',
    'app.marginThinks': 'Where the margin thinks.',
    'title.login': 'Log in',
    'title.notFound': 'Page not found',
  },
  tr: {
    'app.marginThinks': 'Kenar boşluğunun düşündüğü yer.',
    'title.login': 'Giriş',
  },
};

async function harness(routes: Routes, who: Who | null) {
  const { fetch } = fakeFetch((call) => {
    const code = /i18n\/(\w+)\.json/.exec(call.url)?.[1] ?? '';
    return DICTIONARIES[code] ? jsonResponse(200, DICTIONARIES[code]) : textResponse(404);
  });
  TestBed.configureTestingModule({
    providers: [
      provideRouter(routes, withComponentInputBinding()),
      { provide: TitleStrategy, useExisting: WindowTitleStrategy },
      { provide: AuthService, useValue: fakeAuth(who) },
      { provide: FETCH, useValue: fetch },
      { provide: LOCAL_STORAGE, useValue: new MemoryStorage() },
    ],
  });
  await TestBed.inject(I18nService).bootstrap();
  const testing = await RouterTestingHarness.create();
  const router = TestBed.inject(Router);
  return {
    router,
    /** Navigates and reports where the router came to rest. */
    land: async (url: string) => {
      await testing.navigateByUrl(url);
      return router.url;
    },
  };
}

// Loads lazy pages, which can take seconds on a busy machine.
describe('native route table', { timeout: 30_000 }, () => {
  it.each<[string, Who | null, string, string]>([
    ['the empty address of a visitor', null, '/', '/login'],
    ['the empty address of a learner', { role: 'learner' }, '/', '/study'],
    ['a visitor at a shell', null, '/study', '/login'],
    ['a learner at a teacher page', { role: 'learner' }, '/teacher/classes', '/study'],
    ['a teacher at the learner shell', { role: 'teacher' }, '/study', '/teacher/classes'],
    ['a parent at the publisher studio', { role: 'parent' }, '/publisher', '/parent'],
    [
      'a school admin at the teacher shell',
      { role: 'school_admin' },
      '/teacher',
      '/teacher/classes',
    ],
    [
      'a publisher editor at the studio',
      { role: 'publisher_editor' },
      '/publisher',
      '/publisher/overview',
    ],
    ['search for a platform administrator', { role: 'super_admin' }, '/search', '/platform'],
    ['search for a visitor', null, '/search', '/login'],
    ['an address below the console', { role: 'super_admin' }, '/platform/users/7', '/platform'],
    ['the console for a learner', { role: 'learner' }, '/platform', '/study'],
    [
      'a held account at a shell',
      { role: 'learner', mustChangePassword: true },
      '/study',
      '/welcome/password',
    ],
    [
      'a held account at its page',
      { role: 'learner', mustChangePassword: true },
      '/welcome/password',
      '/welcome/password',
    ],
    ['the password page for a visitor', null, '/welcome/password', '/login'],
    [
      'the editor’s old page address',
      { role: 'publisher_owner' },
      '/publisher/curriculum/book/b1/page/p7',
      '/publisher/curriculum/book/b1?page=p7',
    ],
    ['a book summary', { role: 'learner' }, '/study/book/b1/summary', '/study/progress'],
    ['the bare legal address', null, '/legal', '/legal/privacy'],
    ['an unknown address', { role: 'learner' }, '/no/such/place', '/no/such/place'],
  ])('%s', async (_name, who, url, expected) => {
    const { land } = await harness(nativeRoutes, who);
    expect(await land(url)).toBe(expected);
  });

  it.each<Role>(['publisher_owner', 'publisher_editor', 'teacher', 'school_admin'])(
    'opens every navigation item the %s is shown, and only those of its role',
    async (role) => {
      const { land } = await harness(nativeRoutes, { role });
      for (const href of navGroups(role).flatMap((g) => g.items.map((i) => i.href))) {
        expect(await land(href)).toBe(href);
      }
      const branding = await land('/publisher/branding');
      if (BRANDING_ROLES.includes(role)) expect(branding).toBe('/publisher/branding');
      else expect(branding).not.toMatch(/^\/publisher/);
    },
  );

  it('shows the not-found page for an unknown address', async () => {
    const { land } = await harness(nativeRoutes, null);
    await land('/nowhere');
    expect(document.querySelector('lmt-not-found')).not.toBeNull();
  });

  it('hands the reset token to the page as an input', async () => {
    const { land } = await harness(nativeRoutes, null);
    await land('/auth/reset/tok-123');
    expect(document.querySelector('lmt-password-reset h1')?.textContent).toContain(
      'reset.newTitle',
    );
  });
});

describe('the search address', { timeout: 30_000 }, () => {
  const withTeacher = (children: Routes): Routes => [
    { path: 'search', pathMatch: 'full', redirectTo: searchRedirect },
    { path: 'teacher', children },
  ];

  it('leads to the role’s search page once it exists, and home until then', async () => {
    const built = withTeacher([
      { path: 'classes', children: [] },
      { path: 'search', children: [] },
    ]);
    expect(await (await harness(built, { role: 'teacher' })).land('/search')).toBe(
      '/teacher/search',
    );
    TestBed.resetTestingModule();
    const toCome = withTeacher([{ path: 'classes', children: [] }]);
    expect(await (await harness(toCome, { role: 'teacher' })).land('/search')).toBe('/teacher');
  });
});

describe('browser route table', { timeout: 30_000 }, () => {
  it.each([
    ['/login', '/download'],
    ['/study/book/b1', '/download'],
    ['/legal', '/legal/privacy'],
    ['/auth/reset/tok', '/auth/reset/tok'],
  ])('%s ends at %s', async (url, expected) => {
    const { land } = await harness(browserRoutes, null);
    expect(await land(url)).toBe(expected);
  });
});

describe('window title', () => {
  it('names the page, or the tagline inside the shells, and follows the language', async () => {
    const { land } = await harness(nativeRoutes, { role: 'teacher' });
    const title = TestBed.inject(Title);

    await land('/login');
    expect(title.getTitle()).toBe('Quillara — Log in');

    await land('/teacher/classes');
    expect(title.getTitle()).toBe('Quillara — Where the margin thinks.');

    await land('/login');
    await TestBed.inject(I18nService).setLang('tr');
    TestBed.tick();
    // Turkish lacks app.title: the English text stands in.
    expect(title.getTitle()).toBe('Quillara — Giriş');
  });
});
