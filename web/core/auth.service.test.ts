import { TestBed } from '@angular/core/testing';
import { Router, provideRouter } from '@angular/router';

import { ApiClient } from './api-client';
import { AuditLog } from './audit-log';
import { AuthService, LoginError } from './auth.service';
import { CLOCK, FETCH, LOCAL_STORAGE, SESSION_STORAGE, WINDOW } from './browser-globals';
import { RuntimeKind } from './runtime';
import { SECURE_STORE, SecureStore } from './secure-store';
import { SESSION_KEY, Session, defaultPathFor, searchPathFor } from './session';
import {
  FetchCall,
  FetchHandler,
  MemoryStorage,
  deferred,
  fakeFetch,
  fakeWindow,
  jsonResponse,
  textResponse,
} from './testing';

const NOW = Date.parse('2026-03-01T12:00:00Z');
const at = (minutes: number) => new Date(NOW + minutes * 60_000).toISOString();

/** The path and query of a call, whatever the runtime's API base. */
const route = (call: FetchCall) => {
  const url = new URL(call.url, 'http://client.localhost');
  return `${call.method} ${url.pathname.replace(/^\/api/, '')}${url.search}`;
};

/** A secure store in memory; `unavailable` makes it reject like a machine without one. */
class FakeSecureStore implements SecureStore {
  readonly items = new Map<string, string>();
  constructor(private readonly unavailable = false) {}
  async get(key: string) {
    this.check();
    return this.items.get(key) ?? null;
  }
  async set(key: string, value: string) {
    this.check();
    this.items.set(key, value);
  }
  async remove(key: string) {
    this.check();
    this.items.delete(key);
  }
  private check() {
    if (this.unavailable) throw new Error('unavailable');
  }
}

function session(overrides: Partial<Session> = {}): Session {
  return {
    user: {
      id: 'u1',
      email: 'ada@example.org',
      displayName: 'Ada',
      locale: 'en',
      memberships: [
        { tenantId: 't1', tenantName: 'School One', role: 'teacher', since: '2025-01-01' },
        { tenantId: 't2', tenantName: 'Press Two', role: 'publisher_editor', since: '2025-02-01' },
      ],
      mustChangePassword: false,
      createdAt: '2026-02-01T00:00:00.000Z',
    },
    activeTenantId: 't1',
    activeRole: 'teacher',
    token: 'old',
    expiresAt: NOW + 30 * 60_000,
    refreshToken: 'r1',
    ...overrides,
  };
}

const loginReply = {
  user: {
    id: 'u1',
    email: 'ada@example.org',
    display_name: 'Ada',
    avatar_url: null,
    two_factor: true,
  },
  memberships: [
    { tenant_id: 't/1', tenant_name: 'School One', role: 'teacher', since: '2025-01-01' },
  ],
  access_token: 'acc',
  expires_at: at(60),
  refresh_token: 'ref',
};

interface Setup {
  kind?: RuntimeKind;
  stored?: Session | string;
  local?: MemoryStorage;
  secure?: FakeSecureStore;
  handler?: FetchHandler;
}

function createAuth(options: Setup = {}) {
  const local = options.local ?? new MemoryStorage();
  if (options.stored !== undefined) {
    const text =
      typeof options.stored === 'string' ? options.stored : JSON.stringify(options.stored);
    local.setItem(SESSION_KEY, text);
  }
  const secure = options.secure ?? new FakeSecureStore();
  const { fetch, calls } = fakeFetch(
    options.handler ??
      ((call) =>
        route(call).startsWith('GET /tenant/branding')
          ? jsonResponse(200, { id: 't1' })
          : textResponse(204)),
  );
  const kind = options.kind ?? 'browser';
  TestBed.resetTestingModule();
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: FETCH, useValue: fetch },
      {
        provide: WINDOW,
        useValue: fakeWindow({
          host: kind === 'desktop' ? { invoke: async () => null } : undefined,
          mobile: kind === 'mobile',
        }),
      },
      { provide: LOCAL_STORAGE, useValue: local },
      { provide: SESSION_STORAGE, useValue: new MemoryStorage() },
      { provide: SECURE_STORE, useValue: secure },
      { provide: CLOCK, useValue: () => NOW },
    ],
  });
  const navigate = vi.spyOn(TestBed.inject(Router), 'navigateByUrl').mockResolvedValue(true);
  vi.spyOn(console, 'debug').mockImplementation(() => undefined);
  const auth = TestBed.inject(AuthService);
  return {
    auth,
    api: TestBed.inject(ApiClient),
    audit: TestBed.inject(AuditLog),
    calls,
    local,
    secure,
    navigate,
    storedSession: () => JSON.parse(local.getItem(SESSION_KEY) ?? 'null') as Session | null,
  };
}

/** Lets every pending reply and continuation run. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('AuthService', () => {
  afterEach(() => vi.restoreAllMocks());

  describe('start-up restore', () => {
    it('restores a session whose token expired but which can renew, renewing before the first call', async () => {
      const expired = session({ expiresAt: NOW - 60 * 60_000 });
      const { auth, api, calls } = createAuth({
        stored: expired,
        handler: (call) => {
          if (route(call) === 'POST /auth/refresh') {
            return jsonResponse(200, { access_token: 'fresh', expires_at: at(60) });
          }
          return jsonResponse(200, {});
        },
      });
      expect(auth.isAuthenticated()).toBe(true);

      await api.get('/me');
      const sequence = calls.map(route).filter((r) => !r.startsWith('GET /tenant'));
      expect(sequence).toEqual(['POST /auth/refresh', 'GET /me']);
      expect(calls.at(-1)?.headers.get('Authorization')).toBe('Bearer fresh');
      expect(JSON.parse(calls[calls.map(route).indexOf('POST /auth/refresh')].body ?? '')).toEqual({
        refresh_token: 'r1',
      });
    });

    it.each([
      [
        'an expired session without refresh token',
        session({ expiresAt: NOW - 1, refreshToken: undefined }),
        null,
      ],
      ['a demo session', session({ token: 'mock-learner' }), null],
      ['an impersonation session', session({ token: 'imp-123', expiresAt: NOW + 1 }), null],
    ])('discards %s and its stored copy', (_case, stored) => {
      const { auth, local } = createAuth({ stored });
      expect(auth.session()).toBeNull();
      expect(local.getItem(SESSION_KEY)).toBeNull();
    });

    it('starts signed out when the stored value cannot be read', () => {
      const { auth, local } = createAuth({ stored: '{not json' });
      expect(auth.session()).toBeNull();
      expect(local.getItem(SESSION_KEY)).toBe('{not json');
    });

    it('hands a restored token to the API client and fetches the branding', async () => {
      const { auth, api, calls } = createAuth({
        stored: session(),
        handler: () => jsonResponse(200, { id: 't1', name: 'School One' }),
      });
      expect(api.token()).toBe('old');
      await settle();
      expect(calls.map(route)).toEqual(['GET /tenant/branding?tenant_id=t1']);
      expect(auth.activeTenant()?.name).toBe('School One');
    });
  });

  describe('renewal', () => {
    it('shares one refresh between two calls refused at once and repeats each once', async () => {
      const refresh = deferred<Response>();
      const { api, calls } = createAuth({
        stored: session(),
        handler: (call) => {
          const r = route(call);
          if (r === 'POST /auth/refresh') return refresh.promise;
          if (r.startsWith('GET /tenant')) return jsonResponse(200, {});
          return call.headers.get('Authorization') === 'Bearer new'
            ? jsonResponse(200, { path: r })
            : textResponse(401);
        },
      });
      const first = api.get('/me/a');
      const second = api.get('/me/b');
      await settle();
      refresh.resolve(jsonResponse(200, { access_token: 'new', expires_at: at(60) }));

      await expect(Promise.all([first, second])).resolves.toEqual([
        { path: 'GET /me/a' },
        { path: 'GET /me/b' },
      ]);
      const sent = calls.map(route).filter((r) => !r.startsWith('GET /tenant'));
      expect(sent.filter((r) => r === 'POST /auth/refresh')).toHaveLength(1);
      expect(sent.filter((r) => r === 'GET /me/a')).toHaveLength(2);
      expect(sent.filter((r) => r === 'GET /me/b')).toHaveLength(2);
    });

    it('keeps the other fields and takes a new refresh token when one comes', async () => {
      const { auth, storedSession } = createAuth({
        stored: session(),
        handler: () =>
          jsonResponse(200, { access_token: 'new', expires_at: at(90), refresh_token: 'r2' }),
      });
      await expect(auth.renew()).resolves.toBe('renewed');
      expect(auth.session()).toEqual({
        ...session(),
        token: 'new',
        expiresAt: NOW + 90 * 60_000,
        refreshToken: 'r2',
      });
      expect(storedSession()?.token).toBe('new');
    });

    it('signs out to /login when the refresh token is refused', async () => {
      const { auth, api, local, navigate } = createAuth({
        stored: session(),
        handler: (call) =>
          route(call) === 'POST /auth/refresh' ? textResponse(403) : textResponse(401),
      });
      await expect(api.get('/me')).rejects.toMatchObject({ status: 401 });
      expect(auth.session()).toBeNull();
      expect(api.token()).toBeNull();
      expect(local.getItem(SESSION_KEY)).toBeNull();
      expect(navigate).toHaveBeenCalledWith('/login');
    });

    it.each([
      ['a 502', () => textResponse(502)],
      ['a reply that is not JSON', () => textResponse(200, '<html>')],
      ['no reply', () => Promise.reject(new TypeError('offline'))],
    ])('stays signed in after %s', async (_case, refreshReply) => {
      const { auth, api, navigate } = createAuth({
        stored: session(),
        handler: (call) =>
          route(call) === 'POST /auth/refresh' ? refreshReply() : textResponse(401),
      });
      await expect(api.get('/me')).rejects.toMatchObject({ status: 401 });
      expect(auth.isAuthenticated()).toBe(true);
      expect(navigate).not.toHaveBeenCalled();
    });

    it.each([
      ['no session', undefined, 'browser'],
      ['a native session without refresh token', session({ refreshToken: undefined }), 'desktop'],
    ] as const)('has nothing to renew with %s', async (_case, stored, kind) => {
      const { auth, calls } = createAuth({ stored, kind, secure: new FakeSecureStore(true) });
      await expect(auth.renew()).resolves.toBe('none');
      expect(calls.map(route)).not.toContain('POST /auth/refresh');
    });

    it('drops a renewal that returns after another user signed in', async () => {
      const refresh = deferred<Response>();
      const { auth } = createAuth({
        stored: session(),
        handler: (call) => {
          const r = route(call);
          if (r === 'POST /auth/refresh') return refresh.promise;
          if (r === 'POST /auth/login') {
            return jsonResponse(200, { ...loginReply, user: { ...loginReply.user, id: 'u2' } });
          }
          return textResponse(204);
        },
      });
      const outcome = auth.renew();
      await auth.login('bo@example.org', 'pw');
      refresh.resolve(jsonResponse(200, { access_token: 'stale', expires_at: at(60) }));
      await expect(outcome).resolves.toBe('over');
      expect(auth.session()?.token).toBe('acc');
    });
  });

  describe('login', () => {
    it('normalises the address, maps the reply and persists the session', async () => {
      const { auth, api, calls, audit, storedSession } = createAuth({
        handler: (call) =>
          route(call) === 'POST /auth/login'
            ? jsonResponse(200, loginReply)
            : jsonResponse(200, {}),
      });
      const result = await auth.login('  Ada@Example.ORG ', 'secret');

      expect(JSON.parse(calls[0].body ?? '')).toEqual({
        email: 'ada@example.org',
        password: 'secret',
      });
      expect(result).toEqual({
        user: {
          id: 'u1',
          email: 'ada@example.org',
          displayName: 'Ada',
          avatarUrl: undefined,
          locale: 'en',
          memberships: [
            { tenantId: 't/1', tenantName: 'School One', role: 'teacher', since: '2025-01-01' },
          ],
          minor: undefined,
          twoFactor: true,
          mustChangePassword: false,
          createdAt: new Date(NOW).toISOString(),
        },
        activeTenantId: 't/1',
        activeRole: 'teacher',
        token: 'acc',
        expiresAt: NOW + 60 * 60_000,
        refreshToken: 'ref',
      });
      expect(storedSession()).toEqual(JSON.parse(JSON.stringify(result)));
      expect(api.token()).toBe('acc');
      expect(auth.defaultPath()).toBe('/teacher');
      expect(audit.events()[0]).toMatchObject({
        action: 'login.success',
        actorId: 'u1',
        tenantId: 't/1',
        target: { kind: 'user', id: 'u1' },
        diff: { via: 'backend' },
      });
      await settle();
      expect(calls.map(route)).toContain('GET /tenant/branding?tenant_id=t%2F1');
    });

    it('without memberships has no workspace, no role and /login as home', async () => {
      const { auth } = createAuth({
        handler: () => jsonResponse(200, { ...loginReply, memberships: [] }),
      });
      const result = await auth.login('ada@example.org', 'pw');
      expect(result.activeTenantId).toBe('');
      expect(result.activeRole).toBeUndefined();
      expect(auth.defaultPath()).toBe('/login');
      expect(auth.searchPath()).toBeNull();
    });

    it.each([
      ['401', () => textResponse(401), 'invalid_credentials', true],
      ['422', () => jsonResponse(422, { error: 'invalid' }), 'invalid_credentials', false],
      ['403', () => textResponse(403), 'forbidden', false],
      ['500', () => textResponse(500), 'server_unreachable', false],
      ['no reply', () => Promise.reject(new TypeError('offline')), 'server_unreachable', false],
      ['an unusable reply', () => jsonResponse(200, { user: null }), 'server_unreachable', false],
    ])('after %s rejects with %s', async (_case, reply, kind, recorded) => {
      const { auth, audit, local } = createAuth({ handler: reply });
      const failure = await auth.login('Ada@example.org', 'bad').catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(LoginError);
      expect((failure as Error).message).toBe(kind);
      expect(auth.session()).toBeNull();
      expect(local.getItem(SESSION_KEY)).toBeNull();
      expect(audit.events().map((entry) => entry.action)).toEqual(recorded ? ['login.failed'] : []);
      if (recorded) {
        expect(audit.events()[0]).toMatchObject({
          target: { kind: 'user', id: 'ada@example.org' },
          diff: { reason: 'bad_credentials', via: 'backend' },
        });
      }
    });

    it.each([
      ['mobile', true],
      ['desktop', false],
    ] as const)('a platform admin in the %s runtime is refused: %s', async (kind, refused) => {
      const { auth, audit } = createAuth({
        kind,
        handler: () => jsonResponse(200, { ...loginReply, active_role: 'super_admin' }),
      });
      const outcome = auth.login('root@example.org', 'pw');
      if (refused) {
        await expect(outcome).rejects.toThrow('super_admin_not_allowed_on_mobile');
        expect(auth.session()).toBeNull();
        expect(audit.events()[0].action).toBe('login.denied.super_admin_native');
      } else {
        await expect(outcome).resolves.toMatchObject({ activeRole: 'super_admin' });
        expect(auth.defaultPath()).toBe('/platform');
      }
    });

    it('keeps a temporary password until it was changed', async () => {
      const { auth, storedSession } = createAuth({
        handler: () =>
          jsonResponse(200, {
            ...loginReply,
            user: { ...loginReply.user, must_change_password: true },
          }),
      });
      await auth.login('ada@example.org', 'temp-123');
      expect(auth.temporaryPassword()).toBe('temp-123');
      auth.passwordChanged();
      expect(auth.temporaryPassword()).toBeNull();
      expect(auth.user()?.mustChangePassword).toBe(false);
      expect(storedSession()?.user.mustChangePassword).toBe(false);
    });
  });

  describe('logout', () => {
    it('tells the backend with the old token, forgets everything and goes to /login', async () => {
      const { auth, api, calls, local, audit, navigate } = createAuth({ stored: session() });
      auth.logout();
      const goodbye = calls.find((call) => route(call) === 'POST /auth/logout');
      expect(goodbye?.headers.get('Authorization')).toBe('Bearer old');
      expect(JSON.parse(goodbye?.body ?? '')).toEqual({ refresh_token: 'r1' });
      expect(auth.session()).toBeNull();
      expect(auth.activeTenant()).toBeNull();
      expect(api.token()).toBeNull();
      expect(local.getItem(SESSION_KEY)).toBeNull();
      expect(navigate).toHaveBeenCalledWith('/login');
      expect(audit.events()[0]).toMatchObject({ action: 'logout', diff: { reason: 'user' } });
    });
  });

  describe('workspaces', () => {
    it('switches to a workspace of the user, with its role', async () => {
      const { auth, audit, calls, storedSession } = createAuth({ stored: session() });
      auth.switchTenant('t2');
      expect(auth.session()?.activeTenantId).toBe('t2');
      expect(auth.activeRole()).toBe('publisher_editor');
      expect(storedSession()?.activeTenantId).toBe('t2');
      expect(audit.events()[0]).toMatchObject({
        action: 'tenant.switch',
        target: { kind: 'tenant', id: 't2' },
      });
      await settle();
      expect(calls.map(route)).toContain('GET /tenant/branding?tenant_id=t2');
    });

    it('names the active workspace on the calls about one, after any query they have', () => {
      const { auth } = createAuth({ stored: session() });
      expect(auth.workspacePath('/classes')).toBe('/classes?tenant_id=t1');
      auth.switchTenant('t2');
      expect(auth.workspacePath('/publisher/analytics?book_id=b1')).toBe(
        '/publisher/analytics?book_id=b1&tenant_id=t2',
      );
      expect(createAuth({}).auth.workspacePath('/books')).toBe('/books');
    });

    it('changes and records nothing for a workspace the user is not a member of', () => {
      const { auth, audit, local } = createAuth({ stored: session() });
      const before = local.getItem(SESSION_KEY);
      auth.switchTenant('t9');
      expect(auth.session()).toEqual(session());
      expect(local.getItem(SESSION_KEY)).toBe(before);
      expect(audit.events()).toEqual([]);
    });

    it('never presents a branding reply that arrives after the workspace changed', async () => {
      const late = deferred<Response>();
      const { auth } = createAuth({
        stored: session(),
        handler: (call) =>
          route(call).endsWith('tenant_id=t1')
            ? late.promise
            : jsonResponse(200, { id: 't2', name: 'Press Two' }),
      });
      auth.switchTenant('t2');
      await settle();
      late.resolve(jsonResponse(200, { id: 't1', name: 'School One' }));
      await settle();
      expect(auth.activeTenant()?.name).toBe('Press Two');
    });
  });

  describe('in the desktop host', () => {
    const signIn = async (secure: FakeSecureStore, local = new MemoryStorage()) => {
      const ctx = createAuth({
        kind: 'desktop',
        local,
        secure,
        handler: () => jsonResponse(200, loginReply),
      });
      await ctx.auth.login('ada@example.org', 'pw');
      await settle();
      return ctx;
    };

    it('keeps the refresh token out of local storage and in the secure store', async () => {
      const { local, secure } = await signIn(new FakeSecureStore());
      expect(local.getItem(SESSION_KEY)).not.toContain('ref');
      expect(JSON.parse(local.getItem(SESSION_KEY) ?? '')).not.toHaveProperty('refreshToken');
      expect(JSON.parse(secure.items.get(SESSION_KEY) ?? '')).toMatchObject({
        refreshToken: 'ref',
      });
    });

    it('restores the session from the secure copy at the next start', async () => {
      const secure = new FakeSecureStore();
      const { local } = await signIn(secure);
      // The access token has run out meanwhile: the local copy alone is unusable.
      const expired = { ...JSON.parse(local.getItem(SESSION_KEY) ?? ''), expiresAt: NOW - 1 };
      local.setItem(SESSION_KEY, JSON.stringify(expired));
      secure.items.set(SESSION_KEY, JSON.stringify({ ...expired, refreshToken: 'ref' }));

      const { auth } = createAuth({ kind: 'desktop', local, secure });
      await auth.restored;
      expect(auth.session()?.refreshToken).toBe('ref');
      expect(auth.isAuthenticated()).toBe(true);
      expect(local.getItem(SESSION_KEY)).not.toContain('ref');
    });

    it('without a secure store keeps the refresh token for this run only', async () => {
      const { auth, local } = await signIn(new FakeSecureStore(true));
      expect(auth.session()?.refreshToken).toBe('ref');
      expect(local.getItem(SESSION_KEY)).not.toContain('ref');
    });

    it('removes the secure copy at sign-out', async () => {
      const { auth, secure } = await signIn(new FakeSecureStore());
      auth.logout();
      await settle();
      expect(secure.items.has(SESSION_KEY)).toBe(false);
    });
  });

  it.each([
    ['learner', '/study', '/study/search'],
    ['school_admin', '/teacher', '/teacher/search'],
    ['publisher_editor', '/publisher', '/publisher/search'],
    ['coach', '/coach', '/coach/search'],
    ['super_admin', '/platform', null],
    ['janitor', '/login', null],
    [null, '/login', null],
  ])('home and search path of %s', (role, home, search) => {
    expect(defaultPathFor(role)).toBe(home);
    expect(searchPathFor(role)).toBe(search);
  });
});
