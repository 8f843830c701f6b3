import { Injectable, computed, inject, signal } from '@angular/core';
import { Router } from '@angular/router';

import { ApiClient, RenewOutcome } from './api-client';
import { AuditLog } from './audit-log';
import {
  asRecord,
  encodeId,
  errorStatus,
  inWorkspace,
  isApiError,
  parseTime,
  text,
} from './backend';
import {
  CLOCK,
  FETCH,
  LOCAL_STORAGE,
  WINDOW,
  readStorage,
  removeStorage,
  writeStorage,
} from './browser-globals';
import { apiUrl, clientHeaders, isNativeRuntime, platformOrigin, runtimeKind } from './runtime';
import { SECURE_STORE } from './secure-store';
import {
  Role,
  SESSION_KEY,
  Session,
  User,
  defaultPathFor,
  isBackendIssued,
  isLive,
  isUsable,
  parseSession,
  searchPathFor,
  sessionFromLogin,
} from './session';
import { Tenant, mapTenant } from './tenant';

/** Why `login` failed; the sign-in screens map each kind to a text. */
export type LoginErrorKind =
  | 'invalid_credentials'
  | 'forbidden'
  | 'server_unreachable'
  | 'super_admin_not_allowed_on_mobile'
  | 'otp_required'
  | 'otp_invalid';

export type LogoutReason = 'user' | 'expired';

/** The failure `login` rejects with; its message is the kind. */
export class LoginError extends Error {
  constructor(readonly kind: LoginErrorKind) {
    super(kind);
    this.name = 'LoginError';
  }
}

/**
 * The signed-in session: sign-in, restore at start-up, token renewal,
 * sign-out, the active workspace and its branding. It is `ApiClient`'s renew
 * and unauthorized hook, so token expiry is handled here alone.
 *
 * In the desktop host the refresh token never goes to local storage: the whole
 * session is kept in the host's secure store and the local copy leaves the
 * refresh token out. Without a secure store the refresh token lives for this
 * run only.
 */
@Injectable({ providedIn: 'root' })
export class AuthService {
  private readonly api = inject(ApiClient);
  private readonly audit = inject(AuditLog);
  private readonly router = inject(Router);
  private readonly win = inject(WINDOW);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly secure = inject(SECURE_STORE);
  private readonly fetchFn = inject(FETCH);
  private readonly now = inject(CLOCK);

  private readonly sessionState = signal<Session | null>(null);
  private readonly tenantState = signal<Tenant | null>(null);
  private temporaryPasswordValue: string | null = null;
  private pendingRenewal: Promise<RenewOutcome> | null = null;

  readonly session = this.sessionState.asReadonly();
  readonly user = computed(() => this.sessionState()?.user ?? null);
  readonly activeRole = computed(() => this.sessionState()?.activeRole ?? null);
  readonly isAuthenticated = computed(() => {
    const session = this.sessionState();
    return session !== null && isLive(session, this.now());
  });
  readonly backendBacked = computed(() => isBackendIssued(this.sessionState()?.token));
  /** The fetched branding, but only while it belongs to the active workspace. */
  readonly activeTenant = computed(() => {
    const tenant = this.tenantState();
    const session = this.sessionState();
    return tenant && session && tenant.id === session.activeTenantId ? tenant : null;
  });

  /**
   * Settles once start-up restore is complete, including the native secure
   * copy; an application initialiser waits for it so that the first route
   * decision sees the restored session.
   */
  readonly restored: Promise<void>;

  constructor() {
    const stored = this.readStoredSession();
    this.api.onUnauthorized(() => {
      if (this.backendBacked()) this.logout('expired');
    });
    this.api.onRenew(() => this.renew());
    if (stored) this.adopt(stored);
    this.restored = this.restoreSecureCopy(stored);
  }

  /**
   * `path` naming the active workspace: calls that list or create within one
   * workspace (studio, classes, people, licences) say which one they mean, as
   * the account may belong to several.
   */
  workspacePath(path: string): string {
    return inWorkspace(path, this.sessionState()?.activeTenantId);
  }

  hasRole(...roles: Role[]): boolean {
    const role = this.activeRole();
    return role !== null && roles.includes(role);
  }

  defaultPath(): string {
    return defaultPathFor(this.activeRole());
  }

  searchPath(): string | null {
    return searchPathFor(this.activeRole());
  }

  temporaryPassword(): string | null {
    return this.temporaryPasswordValue;
  }

  /**
   * Signs in. An account with two-step sign-in rejects with `otp_required`
   * until `otp` (an authenticator or recovery code) is sent with the same
   * credentials, and with `otp_invalid` for a wrong code.
   */
  async login(email: string, password: string, otp = ''): Promise<Session> {
    const address = email.trim().toLowerCase();
    let reply: unknown;
    try {
      const code = otp.trim();
      reply = await this.api.post(
        '/auth/login',
        code ? { email: address, password, otp: code } : { email: address, password },
      );
    } catch (error) {
      const code = isApiError(error) ? error.code : undefined;
      if (code === 'otp_required' || code === 'otp_invalid') throw new LoginError(code);
      throw new LoginError(this.loginFailure(errorStatus(error), address));
    }

    let session: Session;
    try {
      session = sessionFromLogin(reply, this.now());
    } catch {
      throw new LoginError('server_unreachable');
    }
    const userTarget = { targetKind: 'user', targetId: session.user.id };
    if (session.activeRole === 'super_admin' && runtimeKind(this.win) === 'mobile') {
      this.audit.log('login.denied.super_admin_native', userTarget, {
        reason: 'super_admin accounts cannot authenticate on native mobile',
      });
      throw new LoginError('super_admin_not_allowed_on_mobile');
    }

    const expires = text(asRecord(reply)['expires_at']);
    this.api.setToken(session.token, expires || undefined);
    this.temporaryPasswordValue = session.user.mustChangePassword ? password : null;
    this.setSession(session);
    void this.refreshTenant();
    this.audit.log('login.success', userTarget, { via: 'backend' });
    return session;
  }

  logout(reason: LogoutReason = 'user'): void {
    const session = this.sessionState();
    if (session) {
      this.audit.log('logout', { targetKind: 'user', targetId: session.user.id }, { reason });
    }
    if (session && isBackendIssued(session.token)) {
      // Goes out at once, still carrying the old access token.
      const body = session.refreshToken ? { refresh_token: session.refreshToken } : undefined;
      this.api.post('/auth/logout', body).catch(() => undefined);
    }
    this.api.setToken(null);
    this.temporaryPasswordValue = null;
    this.setSession(null);
    this.tenantState.set(null);
    this.router.navigateByUrl('/login').catch(() => undefined);
  }

  /** One renewal; concurrent callers share the pending one. Never rejects. */
  renew(): Promise<RenewOutcome> {
    this.pendingRenewal ??= this.renewOnce().finally(() => {
      this.pendingRenewal = null;
    });
    return this.pendingRenewal;
  }

  switchTenant(tenantId: string): void {
    const session = this.sessionState();
    const membership = session?.user.memberships.find((m) => m.tenantId === tenantId);
    if (!session || !membership) return;
    this.setSession({ ...session, activeTenantId: tenantId, activeRole: membership.role });
    void this.refreshTenant();
    this.audit.log('tenant.switch', { targetKind: 'tenant', targetId: tenantId });
  }

  /**
   * Fetches the active workspace's branding. A reply (or failure) that arrives
   * after the workspace changed is dropped, so it cannot replace the branding
   * of the workspace that is now active.
   */
  async refreshTenant(): Promise<void> {
    const session = this.sessionState();
    if (!session || !isBackendIssued(session.token) || !session.activeTenantId) {
      this.tenantState.set(null);
      return;
    }
    const tenantId = session.activeTenantId;
    let tenant: Tenant | null;
    try {
      tenant = mapTenant(await this.api.get(`/tenant/branding?tenant_id=${encodeId(tenantId)}`));
    } catch {
      tenant = null;
    }
    if (this.sessionState()?.activeTenantId === tenantId) this.tenantState.set(tenant);
  }

  passwordChanged(): void {
    this.temporaryPasswordValue = null;
    const session = this.sessionState();
    if (session) {
      this.setSession({ ...session, user: { ...session.user, mustChangePassword: false } });
    }
  }

  /**
   * Copies a saved profile, or a changed two-step sign-in, into the session,
   * so the menus show the new name and photo without signing in again.
   */
  userChanged(
    patch: Partial<Pick<User, 'displayName' | 'avatarUrl' | 'locale' | 'twoFactor'>>,
  ): void {
    const session = this.sessionState();
    if (!session) return;
    const user: User = { ...session.user, ...patch };
    if ('avatarUrl' in patch && !patch.avatarUrl) delete user.avatarUrl;
    this.setSession({ ...session, user });
  }

  private loginFailure(status: number, address: string): LoginErrorKind {
    if (status === 401) {
      this.audit.log(
        'login.failed',
        { targetKind: 'user', targetId: address },
        { reason: 'bad_credentials', via: 'backend' },
      );
      return 'invalid_credentials';
    }
    if (status === 403) return 'forbidden';
    if (status >= 400 && status < 500) return 'invalid_credentials';
    return 'server_unreachable';
  }

  private async renewOnce(): Promise<RenewOutcome> {
    const session = this.sessionState();
    const kind = runtimeKind(this.win);
    if (
      !session ||
      !isBackendIssued(session.token) ||
      (!session.refreshToken && isNativeRuntime(kind))
    ) {
      return 'none';
    }

    let response: Response;
    try {
      response = await this.fetchFn(apiUrl('/auth/refresh', kind, platformOrigin(this.win)), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...clientHeaders(kind) },
        credentials: 'include',
        body: JSON.stringify(session.refreshToken ? { refresh_token: session.refreshToken } : {}),
      });
    } catch {
      return 'offline';
    }
    if (response.status === 401 || response.status === 403) {
      this.logout('expired');
      return 'over';
    }
    if (!response.ok) return 'offline';

    let reply: Record<string, unknown>;
    try {
      reply = asRecord(JSON.parse(await response.text()));
    } catch {
      return 'offline';
    }
    const token = text(reply['access_token']);
    if (token === '') return 'offline';

    const current = this.sessionState();
    if (!current || current.user.id !== session.user.id) return 'over';
    const expires = text(reply['expires_at']);
    const expiresAt = parseTime(expires);
    this.api.setToken(token, expires || undefined);
    this.setSession({
      ...current,
      token,
      expiresAt: Number.isFinite(expiresAt) ? expiresAt : 0,
      refreshToken: text(reply['refresh_token']) || current.refreshToken,
    });
    return 'renewed';
  }

  /** Steps of start-up restore that apply to a session found in storage. */
  private adopt(session: Session): void {
    this.sessionState.set(session);
    if (isBackendIssued(session.token)) {
      this.api.setToken(session.token, new Date(session.expiresAt).toISOString());
    }
    void this.refreshTenant();
  }

  private readStoredSession(): Session | null {
    const stored = readStorage(this.storage, SESSION_KEY);
    if (stored === null) return null;
    const session = parseSession(stored);
    if (session && !isUsable(session, this.now())) {
      removeStorage(this.storage, SESSION_KEY);
      return null;
    }
    return session;
  }

  /** In a native runtime the secure copy, when usable, replaces what local storage held. */
  private async restoreSecureCopy(fromLocal: Session | null): Promise<void> {
    if (!isNativeRuntime(runtimeKind(this.win))) return;
    let session: Session | null;
    try {
      const stored = await this.secure.get(SESSION_KEY);
      session = stored === null ? null : parseSession(stored);
    } catch {
      return;
    }
    // A sign-in or sign-out meanwhile wins over the copy.
    if (!session || !isUsable(session, this.now()) || this.sessionState() !== fromLocal) return;
    this.adopt(session);
    this.writeLocalCopy(session);
  }

  private setSession(session: Session | null): void {
    this.sessionState.set(session);
    this.writeLocalCopy(session);
    if (!isNativeRuntime(runtimeKind(this.win))) return;
    const written = session
      ? this.secure.set(SESSION_KEY, JSON.stringify(session))
      : this.secure.remove(SESSION_KEY);
    written.catch(() => undefined);
  }

  private writeLocalCopy(session: Session | null): void {
    if (!session) {
      removeStorage(this.storage, SESSION_KEY);
      return;
    }
    const local =
      runtimeKind(this.win) === 'desktop' ? { ...session, refreshToken: undefined } : session;
    writeStorage(this.storage, SESSION_KEY, JSON.stringify(local));
  }
}
