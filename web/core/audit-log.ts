import { Injectable, inject, signal } from '@angular/core';

import { asRecord } from './backend';
import { CLOCK, LOCAL_STORAGE, WINDOW, readStorage, writeStorage } from './browser-globals';
import { SESSION_KEY } from './session';

export const AUDIT_KEY = 'lumetra.audit.v1';
/** The journal keeps this many entries, newest first. */
export const AUDIT_LIMIT = 200;

export interface AuditTarget {
  targetKind: string;
  targetId: string;
}

export interface AuditEntry {
  tenantId: string;
  actorId: string;
  actorRole: string;
  action: string;
  target?: { kind: string; id: string };
  diff?: unknown;
  requestId: string;
  userAgent: string;
  at: string;
}

/**
 * The device-local journal of user actions. It reads the signed-in actor from
 * the stored session itself, because the session service writes to it.
 */
@Injectable({ providedIn: 'root' })
export class AuditLog {
  private readonly win = inject(WINDOW);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);

  private readonly entries = signal<AuditEntry[]>(this.restore());
  /** Newest first. */
  readonly events = this.entries.asReadonly();

  log(action: string, target?: AuditTarget, payload?: unknown): void {
    const session = this.storedSession();
    const user = asRecord(session['user']);
    const entry: AuditEntry = {
      tenantId: nonEmpty(session['activeTenantId']) ?? 't-unknown',
      actorId: nonEmpty(user['id']) ?? 'anon',
      actorRole: nonEmpty(session['activeRole']) ?? 'learner',
      action,
      ...(target ? { target: { kind: target.targetKind, id: target.targetId } } : {}),
      ...(payload !== undefined ? { diff: payload } : {}),
      requestId: this.requestId(),
      userAgent: this.win.navigator?.userAgent ?? '',
      at: new Date(this.now()).toISOString(),
    };
    const next = [entry, ...this.entries()].slice(0, AUDIT_LIMIT);
    this.entries.set(next);
    writeStorage(this.storage, AUDIT_KEY, JSON.stringify(next));
    console.debug(`[audit] ${action}`, entry.target ?? '', payload ?? '');
  }

  clear(): void {
    this.entries.set([]);
    writeStorage(this.storage, AUDIT_KEY, '[]');
  }

  private storedSession(): Record<string, unknown> {
    try {
      return asRecord(JSON.parse(readStorage(this.storage, SESSION_KEY) ?? 'null'));
    } catch {
      return {};
    }
  }

  private requestId(): string {
    try {
      return this.win.crypto.randomUUID();
    } catch {
      return String(Math.random());
    }
  }

  private restore(): AuditEntry[] {
    try {
      const stored: unknown = JSON.parse(readStorage(this.storage, AUDIT_KEY) ?? '[]');
      return Array.isArray(stored) ? (stored as AuditEntry[]).slice(0, AUDIT_LIMIT) : [];
    } catch {
      return [];
    }
  }
}

function nonEmpty(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}
