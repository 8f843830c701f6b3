import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { asList, asRecord, encodeId, flag, text } from '../../core/backend';
import { AddResult, PersonLine } from './people-rules';

/** A member of the active workspace. */
export interface Member {
  userId: string;
  displayName: string;
  email: string;
  role: string;
  linked: string[];
  lastLoginAt: string | null;
  onlyHere: boolean;
}

function texts(value: unknown): string[] {
  return asList(value).map((item) => text(item));
}

export function mapMember(value: unknown): Member {
  const r = asRecord(value);
  return {
    userId: text(r['user_id']),
    displayName: text(r['display_name']),
    email: text(r['email']),
    role: text(r['role'], 'learner'),
    linked: texts(r['linked']),
    lastLoginAt: typeof r['last_login_at'] === 'string' ? r['last_login_at'] : null,
    onlyHere: flag(r['only_here']),
  };
}

export function mapAddResult(value: unknown): AddResult {
  const r = asRecord(value);
  const status = text(r['status']);
  return {
    email: text(r['email']),
    displayName: text(r['display_name']),
    role: text(r['role']),
    status: status === 'created' || status === 'added' || status === 'invited' ? status : 'exists',
    tempPassword: typeof r['temp_password'] === 'string' ? r['temp_password'] : undefined,
    linked: texts(r['linked']),
  };
}

/** A workspace's invitation to the signed-in account. */
export interface Invitation {
  id: string;
  tenantName: string;
  role: string;
}

export function mapInvitation(value: unknown): Invitation {
  const r = asRecord(value);
  return { id: text(r['id']), tenantName: text(r['tenant_name']), role: text(r['role']) };
}

/** The signed-in account's invitations to join workspaces, and its answers. */
@Injectable({ providedIn: 'root' })
export class InvitationsApi {
  private readonly api = inject(ApiClient);

  async list(): Promise<Invitation[]> {
    return asList(await this.api.get('/me/invitations')).map(mapInvitation);
  }

  async answer(id: string, accept: boolean): Promise<void> {
    const path = `/me/invitations/${encodeId(id)}`;
    await (accept ? this.api.post(`${path}/accept`, {}) : this.api.del(path));
  }
}

/** The people of the active workspace, for its administrators. */
@Injectable({ providedIn: 'root' })
export class PeopleApi {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);

  async list(): Promise<Member[]> {
    return asList(await this.api.get(this.auth.workspacePath('/tenant/users'))).map(mapMember);
  }

  async add(people: readonly PersonLine[]): Promise<AddResult[]> {
    const users = people.map((p) => ({
      email: p.email,
      display_name: p.displayName,
      role: p.role,
      learners: p.learners,
    }));
    return asList(await this.api.post(this.auth.workspacePath('/tenant/users'), { users })).map(
      mapAddResult,
    );
  }

  async resetPassword(userId: string): Promise<string> {
    const reply = await this.api.post(
      this.auth.workspacePath(`/tenant/users/${encodeId(userId)}/reset-password`),
      {},
    );
    return text(asRecord(reply)['temp_password']);
  }
}
