import { Injectable, computed, inject, signal } from '@angular/core';

import { AuthService } from '../auth.service';
import { isRecord } from '../backend';
import { CLOCK, LOCAL_STORAGE, readStorage, writeStorage } from '../browser-globals';
import { Broadcast, broadcastId, visibleBroadcast } from './broadcast-rules';

export const BROADCAST_KEY = 'lumetra.broadcast.v1';
export const BROADCAST_DISMISSED_KEY = 'lumetra.broadcast.dismissed.v1';

function readList(storage: Storage | null, key: string): unknown[] {
  try {
    const value: unknown = JSON.parse(readStorage(storage, key) ?? '[]');
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}

function isBroadcast(value: unknown): value is Broadcast {
  return (
    isRecord(value) &&
    typeof value['id'] === 'string' &&
    typeof value['title'] === 'string' &&
    Array.isArray(value['dismissedBy'])
  );
}

/**
 * The device's broadcast list (newest first) and which of them were
 * dismissed here. It is kept locally only; `publish` and `retract` serve a
 * publishing screen.
 */
@Injectable({ providedIn: 'root' })
export class BroadcastStore {
  private readonly auth = inject(AuthService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);

  private readonly items = signal<Broadcast[]>(
    readList(this.storage, BROADCAST_KEY).filter(isBroadcast),
  );
  private readonly dismissedHere = signal<string[]>(
    readList(this.storage, BROADCAST_DISMISSED_KEY).filter((id) => typeof id === 'string'),
  );

  readonly all = this.items.asReadonly();
  readonly visible = computed(() =>
    visibleBroadcast(this.items(), this.dismissedHere(), this.auth.user(), this.now()),
  );

  publish(item: Omit<Broadcast, 'id' | 'at' | 'from' | 'dismissedBy'>): Broadcast {
    const now = this.now();
    const full: Broadcast = {
      ...item,
      id: broadcastId(now),
      at: new Date(now).toISOString(),
      from: this.auth.user()?.displayName ?? '',
      dismissedBy: [],
    };
    this.store([full, ...this.items()]);
    return full;
  }

  retract(id: string): void {
    this.store(this.items().filter((item) => item.id !== id));
  }

  dismiss(id: string): void {
    const dismissed = [...this.dismissedHere(), id];
    this.dismissedHere.set(dismissed);
    writeStorage(this.storage, BROADCAST_DISMISSED_KEY, JSON.stringify(dismissed));
    const userId = this.auth.user()?.id;
    if (userId) {
      this.store(
        this.items().map((item) =>
          item.id === id && !item.dismissedBy.includes(userId)
            ? { ...item, dismissedBy: [...item.dismissedBy, userId] }
            : item,
        ),
      );
    }
  }

  private store(items: Broadcast[]): void {
    this.items.set(items);
    writeStorage(this.storage, BROADCAST_KEY, JSON.stringify(items));
  }
}
