import { Role } from '../session';

/** What a guard needs to know about the session. */
export interface GuardFacts {
  authenticated: boolean;
  mustChangePassword: boolean;
  role: Role | null;
  /** The active role's home. */
  home: string;
}

/** A guard's decision: `true` to allow, otherwise the address to go to instead. */
export type GuardDecision = true | string;

export const LOGIN_PATH = '/login';
export const FIRST_PASSWORD_PATH = '/welcome/password';

/**
 * Signed-in guard: visitors go to sign-in; an account that must still replace
 * its temporary password is held at the password page.
 */
export function signedInDecision(facts: GuardFacts, url: string): GuardDecision {
  if (!facts.authenticated) return LOGIN_PATH;
  if (facts.mustChangePassword && !url.startsWith(FIRST_PASSWORD_PATH)) {
    return FIRST_PASSWORD_PATH;
  }
  return true;
}

/** Role guard: visitors go to sign-in, users of another role to their own home. */
export function roleDecision(facts: GuardFacts, roles: readonly Role[]): GuardDecision {
  if (!facts.authenticated) return LOGIN_PATH;
  if (facts.role !== null && roles.includes(facts.role)) return true;
  return facts.home;
}
