import { Injectable, computed, effect, inject, signal, untracked } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { asList } from '../../core/backend';
import { LOCAL_STORAGE, readStorage, writeStorage } from '../../core/browser-globals';
import {
  ASSIGNMENTS_KEY,
  AssignmentRecord,
  SUBMISSIONS_KEY,
  learnerAssignments,
  mapAssignment,
  parseRecords,
} from './assignment-store-rules';

/**
 * Assignment records kept on this device, refreshed from the backend whenever
 * the session is backend-backed.
 */
@Injectable({ providedIn: 'root' })
export class AssignmentStore {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);
  private readonly storage = inject(LOCAL_STORAGE);

  private readonly records = signal<AssignmentRecord[]>(
    parseRecords(readStorage(this.storage, ASSIGNMENTS_KEY)),
  );
  private readonly submissionsState = signal<unknown[]>(
    parseList(readStorage(this.storage, SUBMISSIONS_KEY)),
  );

  readonly all = this.records.asReadonly();
  readonly submissions = this.submissionsState.asReadonly();
  /** The records addressed to the signed-in learner, the earliest due first. */
  readonly mine = computed(() => learnerAssignments(this.records(), this.auth.user()?.id));

  constructor() {
    effect(() => {
      if (this.auth.backendBacked()) untracked(() => void this.sync());
    });
  }

  /**
   * An empty reply or a failure keeps the stored records. The backend lists
   * only the caller's own assignments, so the records it sends are addressed
   * to the signed-in learner (its reply names no learners itself). The
   * learner's hand-ins are refreshed alongside; a failure keeps them too.
   */
  async sync(): Promise<void> {
    await Promise.all([this.syncAssignments(), this.syncSubmissions()]);
  }

  private async syncSubmissions(): Promise<void> {
    try {
      const submissions = asList(await this.api.get('/me/submissions'));
      this.submissionsState.set(submissions);
      writeStorage(this.storage, SUBMISSIONS_KEY, JSON.stringify(submissions));
    } catch {
      // The device copy stays as it was.
    }
  }

  private async syncAssignments(): Promise<void> {
    const learner = this.auth.user()?.id;
    try {
      const mapped = asList(await this.api.get('/assignments')).map((item) => {
        const record = mapAssignment(item);
        return learner ? { ...record, learnerIds: [learner] } : record;
      });
      if (mapped.length === 0) return;
      this.records.set(mapped);
      writeStorage(this.storage, ASSIGNMENTS_KEY, JSON.stringify(mapped));
    } catch {
      // The device copy stays as it was.
    }
  }
}

function parseList(stored: string | null): unknown[] {
  try {
    return asList(stored === null ? [] : JSON.parse(stored));
  } catch {
    return [];
  }
}
