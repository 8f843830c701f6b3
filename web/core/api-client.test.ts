import { TestBed } from '@angular/core/testing';

import {
  ACCESS_EXPIRES_KEY,
  ACCESS_TOKEN_KEY,
  ApiClient,
  RenewOutcome,
  isAuthCall,
  isNoRetryCall,
} from './api-client';
import { CLOCK, FETCH, SESSION_STORAGE, WINDOW } from './browser-globals';
import { PLATFORM_ORIGIN, RuntimeKind, apiUrl, clientHeaders, platformOrigin } from './runtime';
import {
  FetchHandler,
  MemoryStorage,
  fakeFetch,
  fakeWindow,
  jsonResponse,
  textResponse,
} from './testing';

const NOW = Date.parse('2026-03-01T12:00:00Z');
const inMinutes = (minutes: number) => new Date(NOW + minutes * 60_000).toISOString();

function setup(
  options: {
    kind?: RuntimeKind;
    handler?: FetchHandler;
    storage?: MemoryStorage;
    /** The backend origin the desktop host hands over on its bridge. */
    hostOrigin?: string;
  } = {},
) {
  const { fetch, calls } = fakeFetch(options.handler ?? (() => jsonResponse(200, { ok: true })));
  const storage = options.storage ?? new MemoryStorage();
  const win = fakeWindow({
    host:
      options.kind === 'desktop'
        ? { invoke: async () => null, platformOrigin: options.hostOrigin }
        : undefined,
    mobile: options.kind === 'mobile',
  });
  TestBed.configureTestingModule({
    providers: [
      { provide: FETCH, useValue: fetch },
      { provide: WINDOW, useValue: win },
      { provide: SESSION_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => NOW },
    ],
  });
  return { api: TestBed.inject(ApiClient), calls, storage };
}

describe('runtime helpers', () => {
  it.each([
    ['the host names one', { platformOrigin: 'http://127.0.0.1:9000' }, 'http://127.0.0.1:9000'],
    [
      'with a trailing slash',
      { platformOrigin: 'https://platform.example/' },
      'https://platform.example',
    ],
    ['with a path', { platformOrigin: 'https://platform.example/api' }, PLATFORM_ORIGIN],
    ['not a URL', { platformOrigin: 'platform' }, PLATFORM_ORIGIN],
    ['not a string', { platformOrigin: 9000 }, PLATFORM_ORIGIN],
    ['the host names none', {}, PLATFORM_ORIGIN],
  ])('platform origin when %s', (_, bridge, origin) => {
    const scope = { __QUILLARA_HOST__: { invoke: async () => null, ...bridge } };
    expect(platformOrigin(scope)).toBe(origin);
  });

  it.each([
    ['browser', 'me', '/api/me', {}],
    ['browser', '/me', '/api/me', {}],
    ['desktop', 'me', `${PLATFORM_ORIGIN}/api/me`, { 'X-Lumetra-Client': 'desktop' }],
    ['mobile', '/me', `${PLATFORM_ORIGIN}/api/me`, { 'X-Lumetra-Client': 'mobile' }],
  ] as const)('%s: %s → %s', (kind, path, url, headers) => {
    expect(apiUrl(path, kind)).toBe(url);
    expect(clientHeaders(kind)).toEqual(headers);
  });

  it.each([
    ['/auth/login', true, true],
    ['/auth/login?next=1', true, true],
    ['/auth/refresh', true, false],
    ['/auth/logout', true, false],
    ['/me/password', false, true],
    ['/auth/login-help', false, false],
    ['/me/passwords', false, false],
    ['/me', false, false],
  ])('path patterns of %s', (path, authCall, noRetry) => {
    expect(isAuthCall(path)).toBe(authCall);
    expect(isNoRetryCall(path)).toBe(noRetry);
  });
});

describe('ApiClient', () => {
  describe('headers and addresses', () => {
    it.each(['browser', 'desktop', 'mobile'] as const)(
      'sends the token and the client header of the %s runtime',
      async (kind) => {
        const { api, calls } = setup({ kind });
        api.setToken('tok');
        await api.post('/me/answers', { a: 1 });

        const [call] = calls;
        expect(call.url).toBe(apiUrl('/me/answers', kind));
        expect(call.headers.get('Authorization')).toBe('Bearer tok');
        expect(call.headers.get('Content-Type')).toBe('application/json');
        expect(call.headers.get('X-Lumetra-Client')).toBe(kind === 'browser' ? null : kind);
        expect(call.init.credentials).toBe('include');
        expect(call.body).toBe('{"a":1}');
      },
    );

    it('keeps a caller’s content type but overrides a caller’s client header', async () => {
      const { api, calls } = setup({ kind: 'desktop' });
      await api.request('/upload', {
        method: 'POST',
        body: 'x',
        headers: { 'content-type': 'text/plain', 'X-Lumetra-Client': 'forged' },
      });
      expect(calls[0].headers.get('Content-Type')).toBe('text/plain');
      expect(calls[0].headers.get('X-Lumetra-Client')).toBe('desktop');
    });

    it("calls the desktop host's origin, and only it gets the token", async () => {
      const { api, calls } = setup({ kind: 'desktop', hostOrigin: 'http://127.0.0.1:9000' });
      api.setToken('tok');
      await api.get('me');
      await api.get(`${PLATFORM_ORIGIN}/api/me`);

      expect(calls.map((call) => call.url)).toEqual([
        'http://127.0.0.1:9000/api/me',
        `${PLATFORM_ORIGIN}/api/me`,
      ]);
      expect(calls[0].headers.get('Authorization')).toBe('Bearer tok');
      expect(calls[1].headers.get('Authorization')).toBeNull();
    });

    it('gives the token only to the platform: a full address elsewhere goes without it', async () => {
      const { api, calls } = setup({ kind: 'desktop' });
      api.setToken('tok');
      await api.get(`${PLATFORM_ORIGIN}/api/me`);
      await api.get('https://elsewhere.example/api/me');

      expect(calls.map((call) => call.url)).toEqual([
        `${PLATFORM_ORIGIN}/api/me`,
        'https://elsewhere.example/api/me',
      ]);
      expect(calls[0].headers.get('Authorization')).toBe('Bearer tok');
      expect(calls[0].headers.get('X-Lumetra-Client')).toBe('desktop');
      expect(calls[1].headers.get('Authorization')).toBeNull();
      expect(calls[1].headers.get('X-Lumetra-Client')).toBeNull();
    });

    it('treats a 401 from another origin as no token problem', async () => {
      const renew = vi.fn(async (): Promise<RenewOutcome> => 'renewed');
      const { api, calls } = setup({ kind: 'desktop', handler: () => textResponse(401) });
      api.setToken('tok');
      api.onRenew(renew);
      await expect(api.get('https://elsewhere.example/x')).rejects.toEqual({
        status: 401,
        message: '',
      });
      expect(renew).not.toHaveBeenCalled();
      expect(calls).toHaveLength(1);
    });
  });

  describe('early renewal', () => {
    it.each([
      ['renews first with 4 minutes left', inMinutes(4), '/me', true],
      ['does not renew with 6 minutes left', inMinutes(6), '/me', false],
      ['never renews with an unknown expiry', undefined, '/me', false],
      ['never renews before signing out', inMinutes(4), '/auth/logout', false],
    ])('%s', async (_case, expires, path, renews) => {
      const { api, calls } = setup();
      api.setToken('old', expires);
      const renew = vi.fn(async (): Promise<RenewOutcome> => {
        api.setToken('new', inMinutes(60));
        return 'renewed';
      });
      api.onRenew(renew);

      await api.post(path);
      expect(renew).toHaveBeenCalledTimes(renews ? 1 : 0);
      expect(calls[0].headers.get('Authorization')).toBe(renews ? 'Bearer new' : 'Bearer old');
    });
  });

  describe('after a 401', () => {
    function expiring(outcome: RenewOutcome, secondStatus = 200) {
      let sent = 0;
      const ctx = setup({
        handler: () => (sent++ === 0 ? textResponse(401) : jsonResponse(secondStatus, { n: 2 })),
      });
      ctx.api.setToken('old');
      const unauthorized = vi.fn();
      ctx.api.onUnauthorized(unauthorized);
      ctx.api.onRenew(async () => {
        if (outcome === 'renewed') ctx.api.setToken('new');
        return outcome;
      });
      return { ...ctx, unauthorized };
    }

    it('renews and repeats the call once with the new token', async () => {
      const { api, calls, unauthorized } = expiring('renewed');
      await expect(api.get('/me')).resolves.toEqual({ n: 2 });
      expect(calls.map((call) => call.headers.get('Authorization'))).toEqual([
        'Bearer old',
        'Bearer new',
      ]);
      expect(unauthorized).not.toHaveBeenCalled();
    });

    it('calls the unauthorized hook when the repeat is refused too', async () => {
      const { api, calls, unauthorized } = expiring('renewed', 401);
      await expect(api.get('/me')).rejects.toMatchObject({ status: 401 });
      expect(calls).toHaveLength(2);
      expect(unauthorized).toHaveBeenCalledTimes(1);
    });

    it.each([
      ['none', 1],
      ['over', 1],
      ['offline', 0],
    ] as const)(
      'after "%s" does not repeat; unauthorized hook runs %i time(s)',
      async (outcome, hooks) => {
        const { api, calls, unauthorized } = expiring(outcome);
        await expect(api.get('/me')).rejects.toMatchObject({ status: 401 });
        expect(calls).toHaveLength(1);
        expect(unauthorized).toHaveBeenCalledTimes(hooks);
      },
    );

    it.each(['/auth/login', '/me/password', '/me/password?check=1'])(
      'returns the 401 of %s directly',
      async (path) => {
        const { api, calls, unauthorized } = expiring('renewed');
        const renew = vi.fn();
        api.onRenew(renew);
        await expect(api.post(path, {})).rejects.toMatchObject({ status: 401 });
        expect(renew).not.toHaveBeenCalled();
        expect(unauthorized).not.toHaveBeenCalled();
        expect(calls).toHaveLength(1);
      },
    );

    it('returns the 401 of a call sent without a token directly', async () => {
      const { api, unauthorized } = expiring('renewed');
      api.setToken(null);
      const renew = vi.fn();
      api.onRenew(renew);
      await expect(api.get('/me')).rejects.toMatchObject({ status: 401 });
      expect(renew).not.toHaveBeenCalled();
      expect(unauthorized).not.toHaveBeenCalled();
    });
  });

  describe('replies', () => {
    it.each([
      [
        'a JSON error',
        jsonResponse(404, { error: 'not_found', message: 'No such book' }),
        { status: 404, code: 'not_found', message: 'No such book' },
      ],
      [
        'an HTML error page',
        textResponse(502, '<html>Bad gateway</html>'),
        { status: 502, message: '<html>Bad gateway</html>' },
      ],
      ['an empty error body', textResponse(500, ''), { status: 500, message: '' }],
      ['JSON without error fields', jsonResponse(409, { detail: 'late' }), { status: 409 }],
    ])('turns %s into the error record', async (_case, response, record) => {
      const { api } = setup({ handler: () => response });
      const failure = await api.get('/x').catch((error: unknown) => error);
      expect(failure).toStrictEqual(record);
    });

    it('reports a missing response as a network error', async () => {
      const { api } = setup({
        handler: () => {
          throw new TypeError('Failed to fetch');
        },
      });
      await expect(api.get('/x')).rejects.toStrictEqual({
        status: 0,
        code: 'network',
        message: 'Failed to fetch',
      });
    });

    it.each([
      ['nothing for 204', textResponse(204), undefined],
      ['plain text', textResponse(200, 'pong'), 'pong'],
      ['JSON', jsonResponse(201, [1, 2]), [1, 2]],
    ])('resolves with %s', async (_case, response, value) => {
      const { api } = setup({ handler: () => response });
      await expect(api.get('/x')).resolves.toEqual(value);
    });
  });

  describe('token in session storage', () => {
    it.each([
      ['a token that still runs', inMinutes(30), 'tok'],
      ['a token whose expiry has passed', inMinutes(-1), null],
      ['a token without a stored expiry', undefined, null],
    ])('restores %s', (_case, expires, restored) => {
      const stored: Record<string, string> = { [ACCESS_TOKEN_KEY]: 'tok' };
      if (expires) stored[ACCESS_EXPIRES_KEY] = expires;
      const { api } = setup({ storage: new MemoryStorage(stored) });
      expect(api.token()).toBe(restored);
    });

    it('writes the token and its expiry as given, and removes both with null', () => {
      const { api, storage } = setup();
      api.setToken('tok', '2026-03-01T13:00:00Z');
      expect(storage.getItem(ACCESS_TOKEN_KEY)).toBe('tok');
      expect(storage.getItem(ACCESS_EXPIRES_KEY)).toBe('2026-03-01T13:00:00Z');
      api.setToken(null);
      expect(storage.length).toBe(0);
      expect(api.token()).toBeNull();
    });

    it('works on without storage', async () => {
      const { api, calls } = setup({ storage: new MemoryStorage({}, true) });
      expect(api.token()).toBeNull();
      api.setToken('tok', inMinutes(30));
      await api.get('/me');
      expect(calls[0].headers.get('Authorization')).toBe('Bearer tok');
    });
  });
});
