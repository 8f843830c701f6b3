import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Router, provideRouter } from '@angular/router';

import { MemoryStorage } from '../testing';
import { MobileIntegration } from './mobile-integration';
import { MOBILE_SHELL, MobileShell, mobileSecureStore } from './mobile-shell';
import { NotificationService } from './notification.service';

/** A mobile shell that records what the client asked of it. */
function fakeShell(launch: string | null = null) {
  const log: string[] = [];
  let urlListener: ((url: string) => void) | null = null;
  const shell: MobileShell = {
    setStatusBar: async (style, background) => void log.push(`status ${style} ${background}`),
    hideSplash: async (ms) => void log.push(`splash ${ms}`),
    onAppUrlOpen: (listener) => (urlListener = listener),
    launchUrl: async () => launch,
    setBadge: async (count) => void log.push(`badge ${count}`),
    secure: {
      get: () => Promise.reject(new Error('locked')),
      set: () => Promise.reject(new Error('locked')),
      remove: () => Promise.reject(new Error('locked')),
    },
  };
  return { shell, log, open: (url: string) => urlListener?.(url) };
}

function setup(shell: MobileShell | null) {
  const unread = signal(0);
  TestBed.configureTestingModule({
    providers: [
      provideRouter([{ path: '**', children: [] }]),
      { provide: MOBILE_SHELL, useValue: shell },
      { provide: NotificationService, useValue: { unread } },
    ],
  });
  const router = TestBed.inject(Router);
  const visited: string[] = [];
  const navigate = router.navigateByUrl.bind(router);
  router.navigateByUrl = (url, extras) => {
    visited.push(String(url));
    return navigate(url, extras);
  };
  const integration = TestBed.inject(MobileIntegration);
  return { integration, router, unread, visited };
}

describe('mobile shell integration', () => {
  it('styles the status bar, hides the splash and routes links while running', async () => {
    const fake = fakeShell();
    const { integration, visited } = setup(fake.shell);
    integration.attach();
    expect(fake.log).toEqual(['status dark #111113', 'splash 300']);

    fake.open('lumetra://book/abc');
    fake.open('https://quillara.example/');
    fake.open('::nonsense::');
    expect(visited).toEqual(['/study/book/abc']);
  });

  it('routes the launch link once the first navigation has completed', async () => {
    const fake = fakeShell('lumetra://p/acme/login');
    const { integration, router, visited } = setup(fake.shell);
    integration.attach();
    expect(visited).toEqual([]);
    await router.navigateByUrl('/start');
    await Promise.resolve();
    await Promise.resolve();
    expect(visited).toEqual(['/start', '/p/acme/login']);
  });

  it('shows the unread count on the icon badge, capped at 999 and cleared at 0', () => {
    const fake = fakeShell();
    const { integration, unread } = setup(fake.shell);
    integration.attach();
    for (const count of [3, 1500, 0]) {
      unread.set(count);
      TestBed.tick();
    }
    expect(fake.log.filter((line) => line.startsWith('badge'))).toEqual([
      'badge 3',
      'badge 999',
      'badge 0',
    ]);
  });

  it('does nothing without the shell', () => {
    const { integration } = setup(null);
    expect(() => integration.attach()).not.toThrow();
  });

  it('keeps the session copy in local storage when the secure preferences fail', async () => {
    const storage = new MemoryStorage();
    const store = mobileSecureStore(fakeShell().shell, storage);
    await store.set('k', 'v');
    expect(await store.get('k')).toBe('v');
    await store.remove('k');
    expect(storage.getItem('k')).toBeNull();
  });
});
