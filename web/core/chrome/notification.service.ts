import { DOCUMENT, Injectable, computed, effect, inject, signal, untracked } from '@angular/core';

import { ApiClient } from '../api-client';
import { AuthService } from '../auth.service';
import { asList, asRecord, encodeId, text } from '../backend';
import { CLOCK, NOTIFICATIONS, TIMERS } from '../browser-globals';
import { poller } from '../poller';

export type ToastKind = 'info' | 'success' | 'warn' | 'error';

export interface Toast {
  id: number;
  title: string;
  body?: string;
  kind: ToastKind;
  /** How long it stays, in milliseconds. */
  ttl: number;
  /** When it was pushed (ms since the epoch). */
  at: number;
}

/** An inbox notification as the backend sent it; fields not listed are kept as they came. */
export interface InboxNotification {
  id: string;
  title: string;
  body?: string;
  read_at?: string;
  [field: string]: unknown;
}

export const INBOX_POLL_MS = 30_000;
export const INBOX_TOAST_TTL = 6_000;
const ICON = '/icons/icon-192.png';

function mapInbox(reply: unknown): InboxNotification[] {
  return asList(reply).map((value) => {
    const record = asRecord(value);
    const readAt = record['read_at'];
    const body = record['body'];
    return {
      ...record,
      id: text(record['id']),
      title: text(record['title']),
      body: typeof body === 'string' ? body : undefined,
      read_at: typeof readAt === 'string' && readAt !== '' ? readAt : undefined,
    };
  });
}

/**
 * Toasts, the notification inbox and system notifications. The inbox is
 * polled every 30 s while a backend session exists; notifications that arrive
 * between two polls are announced, the first poll after sign-in never is.
 */
@Injectable({ providedIn: 'root' })
export class NotificationService {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);
  private readonly document = inject(DOCUMENT);
  private readonly notifications = inject(NOTIFICATIONS);
  private readonly timers = inject(TIMERS);
  private readonly now = inject(CLOCK);

  private readonly toasts = signal<Toast[]>([]);
  private readonly inboxState = signal<InboxNotification[]>([]);
  private readonly permissionState = signal<NotificationPermission>(
    this.notifications.permission(),
  );
  private nextId = 1;
  private readonly poll = poller(INBOX_POLL_MS, () => void this.refresh());
  /** Bumped on every start and stop, so a reply of an earlier session is dropped. */
  private generation = 0;

  readonly list = this.toasts.asReadonly();
  readonly inbox = this.inboxState.asReadonly();
  readonly permission = this.permissionState.asReadonly();
  readonly unread = computed(() => this.inboxState().filter((n) => !n.read_at).length);

  constructor() {
    effect(() => {
      const backed = this.auth.backendBacked();
      untracked(() => (backed ? this.startPolling() : this.stopPolling()));
    });
  }

  push(toast: Omit<Toast, 'id' | 'at'>): number {
    const id = this.nextId++;
    this.toasts.update((list) => [...list, { ...toast, id, at: this.now() }]);
    this.timers.setTimeout(() => this.dismiss(id), toast.ttl);
    return id;
  }

  dismiss(id: number): void {
    this.toasts.update((list) => list.filter((toast) => toast.id !== id));
  }

  async askPermission(): Promise<NotificationPermission> {
    let answer: NotificationPermission = 'denied';
    if (this.notifications.supported()) {
      try {
        answer = await this.notifications.request();
      } catch {
        answer = 'denied';
      }
    }
    this.permissionState.set(answer);
    return answer;
  }

  markRead(id: string): void {
    const at = new Date(this.now()).toISOString();
    this.inboxState.update((list) => list.map((n) => (n.id === id ? { ...n, read_at: at } : n)));
    if (this.auth.backendBacked()) {
      this.api.post(`/notifications/${encodeId(id)}/read`, {}).catch(() => undefined);
    }
  }

  markAllRead(): void {
    const at = new Date(this.now()).toISOString();
    this.inboxState.update((list) => list.map((n) => (n.read_at ? n : { ...n, read_at: at })));
    this.api.post('/notifications/mark-all-read', {}).catch(() => undefined);
  }

  /** One inbox fetch; errors leave the inbox as it was. */
  async refresh(): Promise<void> {
    const generation = this.generation;
    let received: InboxNotification[];
    try {
      received = mapInbox(await this.api.get('/notifications?limit=50'));
    } catch {
      return;
    }
    if (generation !== this.generation) return;
    const previous = this.inboxState();
    if (previous.length > 0) {
      const known = new Set(previous.map((n) => n.id));
      for (const n of received) {
        if (!known.has(n.id) && !n.read_at) this.announce(n);
      }
    }
    this.inboxState.set(received);
  }

  private announce(n: InboxNotification): void {
    this.push({ title: n.title, body: n.body, kind: 'info', ttl: INBOX_TOAST_TTL });
    try {
      if (
        this.notifications.supported() &&
        this.notifications.permission() === 'granted' &&
        this.document.visibilityState !== 'visible'
      ) {
        this.notifications.show(n.title, { body: n.body, icon: ICON });
      }
    } catch {
      // The toast is enough.
    }
  }

  private startPolling(): void {
    this.stopPolling();
    void this.refresh();
    this.poll.start();
  }

  private stopPolling(): void {
    this.generation++;
    this.poll.stop();
    this.inboxState.set([]);
  }
}
