import { Injectable, computed, effect, inject, signal, untracked } from '@angular/core';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE, readStorage, writeStorage } from '../../core/browser-globals';
import { StudyService } from '../shared/study.service';
import {
  WEAK_QUEUE_KEY,
  WeakEntry,
  dueEntries,
  mergeRetention,
  openCount,
  parseQueue,
} from './weak-queue-rules';

/**
 * The learner's weak questions on this device, mirrored from the backend's
 * retention list whenever the session is backend-backed.
 */
@Injectable({ providedIn: 'root' })
export class WeakQueueService {
  private readonly auth = inject(AuthService);
  private readonly study = inject(StudyService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);

  private readonly state = signal<WeakEntry[]>(
    parseQueue(readStorage(this.storage, WEAK_QUEUE_KEY)),
  );

  readonly entries = this.state.asReadonly();
  readonly open = computed(() => openCount(this.state()));

  constructor() {
    effect(() => {
      if (this.auth.backendBacked()) untracked(() => void this.sync());
    });
  }

  /** The entries due now; a method, since due-ness changes with the clock. */
  dueNow(): WeakEntry[] {
    return dueEntries(this.state(), this.now());
  }

  /** Failures keep what the queue had. */
  async sync(): Promise<void> {
    try {
      const items = await this.study.retention();
      const merged = mergeRetention(this.state(), items);
      this.state.set(merged);
      writeStorage(this.storage, WEAK_QUEUE_KEY, JSON.stringify(merged));
    } catch {
      // The device copy stays as it was.
    }
  }
}
