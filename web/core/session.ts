import { asList, asRecord, isRecord, optionalFlag, optionalText, parseTime, text } from './backend';

/** The roles a membership (and so the session) can have. */
export type Role =
  | 'super_admin'
  | 'publisher_owner'
  | 'publisher_editor'
  | 'school_admin'
  | 'teacher'
  | 'learner'
  | 'parent'
  | 'coach';

export interface Membership {
  tenantId: string;
  tenantName: string;
  /** As the backend sent it; a value outside `Role` leads nowhere but `/login`. */
  role: Role;
  since: string;
}

export interface User {
  id: string;
  email: string;
  displayName: string;
  avatarUrl?: string;
  locale: string;
  memberships: Membership[];
  minor?: boolean;
  twoFactor?: boolean;
  mustChangePassword: boolean;
  /** The device's clock at sign-in (ISO-8601). */
  createdAt: string;
}

/** The signed-in session, persisted whole as JSON. */
export interface Session {
  user: User;
  activeTenantId: string;
  /** Absent when the reply named none and the user has no membership. */
  activeRole?: Role;
  token: string;
  /** When the access token runs out (ms since the epoch); 0 when the backend did not say. */
  expiresAt: number;
  refreshToken?: string;
}

/** The durable copy of the session (local storage, and the native secure store). */
export const SESSION_KEY = 'lumetra.session.v1';

const HOME: Readonly<Record<Role, string>> = {
  super_admin: '/platform',
  publisher_owner: '/publisher',
  publisher_editor: '/publisher',
  school_admin: '/teacher',
  teacher: '/teacher',
  learner: '/study',
  parent: '/parent',
  coach: '/coach',
};

/** The home path of a role; `/login` without a session or for an unknown role. */
export function defaultPathFor(role: string | null | undefined): string {
  return role && Object.hasOwn(HOME, role) ? HOME[role as Role] : '/login';
}

/** The role's search page, or null where the role has none (`/platform`, `/login`). */
export function searchPathFor(role: string | null | undefined): string | null {
  const home = defaultPathFor(role);
  return home === '/platform' || home === '/login' ? null : `${home}/search`;
}

/** Issued by the backend, as opposed to the demo (`mock-`) and impersonation (`imp-`) tokens. */
export function isBackendIssued(token: string | null | undefined): boolean {
  return !!token && !token.startsWith('mock-') && !token.startsWith('imp-');
}

/** Its access token still runs, or a backend session can renew it. */
export function isLive(session: Session, now: number): boolean {
  return session.expiresAt > now || (isBackendIssued(session.token) && !!session.refreshToken);
}

/** Live and backed by the backend: worth restoring at start-up. */
export function isUsable(session: Session, now: number): boolean {
  return isLive(session, now) && isBackendIssued(session.token);
}

function mapMembership(value: unknown): Membership {
  const record = asRecord(value);
  return {
    tenantId: text(record['tenant_id']),
    tenantName: text(record['tenant_name']),
    role: text(record['role']) as Role,
    since: text(record['since']),
  };
}

function mapUser(value: unknown, memberships: Membership[], now: number): User {
  const record = asRecord(value);
  return {
    id: text(record['id']),
    email: text(record['email']),
    displayName: text(record['display_name']),
    avatarUrl: optionalText(record['avatar_url']),
    locale: text(record['locale'], 'en'),
    memberships,
    minor: optionalFlag(record['minor']),
    twoFactor: optionalFlag(record['two_factor']),
    mustChangePassword: record['must_change_password'] === true,
    createdAt: new Date(now).toISOString(),
  };
}

/**
 * The session from a sign-in reply. Throws when the reply cannot make one
 * (no user, no access token), which sign-in reports as an unreachable server.
 */
export function sessionFromLogin(reply: unknown, now: number): Session {
  const record = asRecord(reply);
  const token = text(record['access_token']);
  if (!isRecord(record['user']) || token === '') throw new Error('unusable sign-in reply');
  const memberships = asList(record['memberships']).map(mapMembership);
  const first = memberships[0];
  const expiresAt = parseTime(record['expires_at']);
  return {
    user: mapUser(record['user'], memberships, now),
    activeTenantId: text(record['active_tenant_id']) || first?.tenantId || '',
    activeRole: (text(record['active_role']) || first?.role || undefined) as Role | undefined,
    token,
    expiresAt: Number.isFinite(expiresAt) ? expiresAt : 0,
    refreshToken: text(record['refresh_token']) || undefined,
  };
}

/** A stored session, or null when the text is no session record. */
export function parseSession(stored: string): Session | null {
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return null;
  }
  if (!isRecord(value) || !isRecord(value['user'])) return null;
  const user = value['user'];
  if (
    typeof user['id'] !== 'string' ||
    !Array.isArray(user['memberships']) ||
    typeof value['token'] !== 'string' ||
    typeof value['expiresAt'] !== 'number' ||
    typeof value['activeTenantId'] !== 'string'
  ) {
    return null;
  }
  return value as unknown as Session;
}
