import { TestBed } from '@angular/core/testing';

import { FETCH, WINDOW } from '../browser-globals';
import { HostBridge } from '../host-bridge';
import { deferred, fakeFetch, fakeWindow, jsonResponse, textResponse } from '../testing';
import { MOBILE_UPDATER, MobileUpdater, UpdateProgress } from './app-update';
import { CHECK_INTERVAL_MS, PROGRESS_POLL_MS, UpdateService } from './update.service';

const release = (version: string, extra: object = {}) => ({
  version,
  url: `http://127.0.0.1:8787/downloads/quillara-${version}`,
  sha256: 'a'.repeat(64),
  sig: 'c2ln',
  ...extra,
});

interface Setup {
  releases?: () => Response;
  host?: Partial<Record<string, (args?: object) => Promise<unknown>>>;
  mobile?: MobileUpdater;
  browser?: boolean;
}

function setup(options: Setup = {}) {
  let releases = options.releases ?? (() => jsonResponse(200, { desktop: release('0.2.11') }));
  const hostCalls: [string, object | undefined][] = [];
  const host: HostBridge = {
    invoke: async (command, args) => {
      hostCalls.push([command, args]);
      const handler = options.host?.[command];
      if (handler) return handler(args);
      if (command === 'app_version') return '0.2.10';
      if (command === 'update_progress') return { received: 0, total: 0 };
      throw new Error(`unexpected ${command}`);
    },
  };
  const { fetch, calls } = fakeFetch(() => releases());
  TestBed.configureTestingModule({
    providers: [
      {
        provide: WINDOW,
        useValue: fakeWindow(options.browser ? {} : options.mobile ? { mobile: true } : { host }),
      },
      { provide: FETCH, useValue: fetch },
      { provide: MOBILE_UPDATER, useValue: options.mobile ?? null },
    ],
  });
  return {
    service: TestBed.inject(UpdateService),
    calls,
    hostCalls,
    setReleases: (next: () => Response) => (releases = next),
  };
}

/** Lets pending promise callbacks run. */
const settle = () => vi.advanceTimersByTimeAsync(0);

describe('UpdateService', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('does nothing in a browser tab', async () => {
    const { service, calls } = setup({ browser: true });
    service.start();
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(calls).toEqual([]);
    expect(service.phase()).toBe('idle');
  });

  it('leaves a packaged copy to the system: the offer stands, install() never calls the host', async () => {
    const { service, hostCalls } = setup({ host: { update_route: async () => 'package' } });
    service.start();
    await settle();
    expect(service.phase()).toBe('available');
    expect(service.route()).toBe('package');
    await service.install();
    expect(hostCalls.map(([command]) => command)).not.toContain('update_install');
    expect(service.phase()).toBe('available');
  });

  it('treats a host that cannot name its route as one that updates itself', async () => {
    const { service } = setup();
    service.start();
    await settle();
    expect(service.route()).toBe('self');
  });

  it('offers a newer desktop release, asking with the client header and no credentials', async () => {
    const { service, calls } = setup();
    service.start();
    service.start();
    await settle();
    expect(calls.map((call) => call.url)).toEqual(['http://127.0.0.1:8787/api/app/releases']);
    expect(calls[0].headers.get('X-Lumetra-Client')).toBe('desktop');
    expect(calls[0].init.credentials).toBe('omit');
    expect(service.phase()).toBe('available');
    expect(service.release()?.version).toBe('0.2.11');
    expect(service.current()).toBe('0.2.10');
  });

  it.each([
    ['the same version', () => jsonResponse(200, { desktop: release('0.2.10') })],
    ['a record without url', () => jsonResponse(200, { desktop: { version: '0.3.0' } })],
    ['a failing list', () => textResponse(503)],
    ['a list that is no JSON', () => textResponse(200, '<html>')],
  ])('offers nothing for %s', async (_, releases) => {
    const { service } = setup({ releases });
    service.start();
    await settle();
    expect(service.phase()).toBe('idle');
    expect(service.release()).toBeNull();
  });

  it('puts a version off with later() until a newer one comes, checking every 6 hours', async () => {
    const { service, calls, setReleases } = setup();
    service.start();
    await settle();
    service.later();
    expect(service.phase()).toBe('idle');

    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(calls.length).toBe(2);
    expect(service.phase()).toBe('idle');

    setReleases(() => jsonResponse(200, { desktop: release('0.2.12') }));
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(service.phase()).toBe('available');
    expect(service.release()?.version).toBe('0.2.12');
  });

  it('installs on the desktop, polling progress every 300 ms', async () => {
    const installed = deferred<unknown>();
    let progress: UpdateProgress = { received: 0, total: 0 };
    const { service, hostCalls } = setup({
      host: {
        update_install: () => installed.promise,
        update_progress: async () => progress,
      },
    });
    service.start();
    await settle();
    const done = service.install();
    await settle();
    expect(service.phase()).toBe('downloading');
    expect(hostCalls.find(([command]) => command === 'update_install')?.[1]).toEqual({
      input: {
        url: 'http://127.0.0.1:8787/downloads/quillara-0.2.11',
        version: '0.2.11',
        sha256: 'a'.repeat(64),
        sig: 'c2ln',
      },
    });

    progress = { received: 1, total: 200 };
    await vi.advanceTimersByTimeAsync(PROGRESS_POLL_MS);
    expect(service.percent()).toBe(1);
    progress = { received: 200, total: 200 };
    await vi.advanceTimersByTimeAsync(PROGRESS_POLL_MS);
    expect(service.percent()).toBe(100);
    expect(service.phase()).toBe('installing');

    installed.resolve(null);
    await done;
    const polls = hostCalls.filter(([command]) => command === 'update_progress').length;
    await vi.advanceTimersByTimeAsync(PROGRESS_POLL_MS * 5);
    expect(hostCalls.filter(([command]) => command === 'update_progress').length).toBe(polls);
    // No checks while installing.
    await service.check();
    expect(service.phase()).toBe('installing');
  });

  it('without a total the bar stays at 0 % until the installer answers', async () => {
    const installed = deferred<unknown>();
    const { service } = setup({
      host: {
        update_install: () => installed.promise,
        update_progress: async () => ({ received: 5000, total: 0 }),
      },
    });
    service.start();
    await settle();
    const done = service.install();
    await vi.advanceTimersByTimeAsync(PROGRESS_POLL_MS * 3);
    expect(service.percent()).toBe(0);
    expect(service.phase()).toBe('downloading');
    installed.resolve(null);
    await done;
    expect(service.phase()).toBe('installing');
  });

  it('keeps the host error text and offers a retry', async () => {
    let answer = 'checksum';
    const { service } = setup({
      host: {
        update_install: async () => {
          throw answer;
        },
      },
    });
    service.start();
    await settle();
    await service.install();
    expect(service.phase()).toBe('error');
    expect(service.error()).toBe('checksum');

    answer = 'busy';
    await service.install();
    expect(service.error()).toBe('busy');
    service.later();
    expect(service.phase()).toBe('idle');
  });

  describe('in the mobile shell', () => {
    function mobile(build: unknown, install: MobileUpdater['install']) {
      let listener: ((progress: UpdateProgress) => void) | null = null;
      const updater: MobileUpdater = {
        appInfo: async () => ({ version: '2.0.0', build }),
        install,
        onProgress: async (fn) => {
          listener = fn;
          return () => (listener = null);
        },
      };
      return { updater, emit: (p: UpdateProgress) => listener?.(p), listening: () => !!listener };
    }

    it.each([
      ['a build number below the version code', 41, '1.0.0', true],
      ['a build number at the version code', 42, '9.0.0', false],
      ['a build text', '41', '1.0.0', true],
      ['a build that is no number', 'abc', '2.0.1', true],
      ['a build that is no number and an older version', undefined, '1.0.0', false],
    ])('decides by %s', async (_, build, version, offered) => {
      const { updater } = mobile(build, async () => undefined);
      const { service, calls } = setup({
        mobile: updater,
        releases: () => jsonResponse(200, { android: release(version, { version_code: 42 }) }),
      });
      service.start();
      await settle();
      expect(calls[0].headers.get('X-Lumetra-Client')).toBe('mobile');
      expect(service.phase()).toBe(offered ? 'available' : 'idle');
    });

    it('installs through the plug-in, following its progress events', async () => {
      const handed = deferred<void>();
      const shell = mobile(41, () => handed.promise);
      const { service } = setup({
        mobile: shell.updater,
        releases: () => jsonResponse(200, { android: release('2.1.0', { version_code: 42 }) }),
      });
      service.start();
      await settle();
      const done = service.install();
      await settle();
      shell.emit({ received: 50, total: 200 });
      expect(service.percent()).toBe(25);
      shell.emit({ received: 200, total: 200 });
      expect(service.phase()).toBe('downloading');
      handed.resolve();
      await done;
      expect(service.phase()).toBe('installing');
      expect(shell.listening()).toBe(false);
    });

    it('asks for the install permission, then retries', async () => {
      let reply: Promise<void> = Promise.reject({ code: 'needs_permission' });
      reply.catch(() => undefined);
      const shell = mobile(41, () => reply);
      const { service } = setup({
        mobile: shell.updater,
        releases: () => jsonResponse(200, { android: release('2.1.0', { version_code: 42 }) }),
      });
      service.start();
      await settle();
      await service.install();
      expect(service.phase()).toBe('needs_permission');
      expect(service.error()).toBeNull();
      expect(shell.listening()).toBe(false);

      reply = Promise.resolve();
      await service.install();
      expect(service.phase()).toBe('installing');
    });
  });
});
