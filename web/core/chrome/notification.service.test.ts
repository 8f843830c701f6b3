import { DOCUMENT, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { ApiClient } from '../api-client';
import { AuthService } from '../auth.service';
import { NOTIFICATIONS, NotificationApi, TIMERS, Timers } from '../browser-globals';
import { INBOX_POLL_MS, NotificationService } from './notification.service';

/** Timers that run only when the test says so. */
class ManualTimers implements Timers {
  private next = 1;
  readonly pending = new Map<number, { fn: () => void; ms: number; repeat: boolean }>();
  setTimeout(fn: () => void, ms: number) {
    this.pending.set(this.next, { fn, ms, repeat: false });
    return this.next++;
  }
  clearTimeout(handle: unknown) {
    this.pending.delete(handle as number);
  }
  setInterval(fn: () => void, ms: number) {
    this.pending.set(this.next, { fn, ms, repeat: true });
    return this.next++;
  }
  clearInterval(handle: unknown) {
    this.pending.delete(handle as number);
  }
  /** Runs every pending timer of the given period once. */
  fire(ms: number) {
    for (const [id, timer] of [...this.pending]) {
      if (timer.ms !== ms) continue;
      if (!timer.repeat) this.pending.delete(id);
      timer.fn();
    }
  }
}

function setup(options: { permission?: NotificationPermission; hidden?: boolean } = {}) {
  const backed = signal(false);
  const replies: unknown[][] = [];
  const calls: string[] = [];
  const shown: string[] = [];
  const timers = new ManualTimers();
  const api = {
    get: async (path: string) => {
      calls.push(`GET ${path}`);
      return replies.shift() ?? [];
    },
    post: async (path: string) => {
      calls.push(`POST ${path}`);
    },
  };
  const notifications: NotificationApi = {
    supported: () => true,
    permission: () => options.permission ?? 'default',
    request: async () => 'granted',
    show: (title) => shown.push(title),
  };
  TestBed.configureTestingModule({
    providers: [
      { provide: AuthService, useValue: { backendBacked: backed } },
      { provide: ApiClient, useValue: api },
      { provide: TIMERS, useValue: timers },
      { provide: NOTIFICATIONS, useValue: notifications },
    ],
  });
  Object.defineProperty(TestBed.inject(DOCUMENT), 'visibilityState', {
    value: options.hidden ? 'hidden' : 'visible',
    configurable: true,
  });
  const service = TestBed.inject(NotificationService);
  const settle = async () => {
    TestBed.tick();
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return { service, backed, replies, calls, shown, timers, settle };
}

const n = (id: string, read = false) => ({
  id,
  title: `note ${id}`,
  ...(read ? { read_at: '2026-01-01T00:00:00Z' } : {}),
});

afterEach(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
});

describe('notification inbox', () => {
  it('fetches at sign-in and every 30 s, and stops and empties at sign-out', async () => {
    const { service, backed, replies, calls, timers, settle } = setup();
    replies.push([n('a')]);
    backed.set(true);
    await settle();
    expect(calls).toEqual(['GET /notifications?limit=50']);
    expect(service.unread()).toBe(1);

    timers.fire(INBOX_POLL_MS);
    await settle();
    expect(calls).toHaveLength(2);

    backed.set(false);
    await settle();
    expect(service.inbox()).toEqual([]);
    expect(timers.pending.size).toBe(0);
  });

  it('announces only what arrives after a non-empty inbox, as a 6-second toast', async () => {
    const { service, backed, replies, timers, settle } = setup();
    replies.push([n('a'), n('b')], [n('c'), n('a'), n('b'), n('d', true)]);
    backed.set(true);
    await settle();
    expect(service.list()).toEqual([]);

    timers.fire(INBOX_POLL_MS);
    await settle();
    expect(service.list().map((t) => [t.title, t.kind, t.ttl])).toEqual([
      ['note c', 'info', 6_000],
    ]);

    timers.fire(6_000);
    expect(service.list()).toEqual([]);
  });

  it('announces nothing when the inbox was empty before', async () => {
    const { service, backed, replies, timers, settle } = setup();
    replies.push([], [n('a')]);
    backed.set(true);
    await settle();
    timers.fire(INBOX_POLL_MS);
    await settle();
    expect(service.list()).toEqual([]);
    expect(service.unread()).toBe(1);
  });

  it('raises a system notification only in the background with permission', async () => {
    for (const [permission, hidden, expected] of [
      ['granted', true, ['note b']],
      ['granted', false, []],
      ['default', true, []],
    ] as const) {
      TestBed.resetTestingModule();
      const { backed, replies, shown, timers, settle } = setup({ permission, hidden });
      replies.push([n('a')], [n('b'), n('a')]);
      backed.set(true);
      await settle();
      timers.fire(INBOX_POLL_MS);
      await settle();
      expect(shown).toEqual(expected);
    }
  });

  it('marks read locally and on the backend', async () => {
    const { service, backed, replies, calls, settle } = setup();
    replies.push([n('a'), n('b'), n('c', true)]);
    backed.set(true);
    await settle();
    service.markRead('a');
    expect(service.unread()).toBe(1);
    service.markAllRead();
    expect(service.unread()).toBe(0);
    expect(calls.slice(1)).toEqual([
      'POST /notifications/a/read',
      'POST /notifications/mark-all-read',
    ]);
  });
});
