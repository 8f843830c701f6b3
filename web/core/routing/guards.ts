import { inject } from '@angular/core';
import { CanActivateFn, CanDeactivateFn, Router, UrlTree } from '@angular/router';

import { AuthService } from '../auth.service';
import { WINDOW } from '../browser-globals';
import { I18nService } from '../i18n.service';
import { Role } from '../session';
import { GuardDecision, GuardFacts, roleDecision, signedInDecision } from './guard-rules';

function facts(auth: AuthService): GuardFacts {
  return {
    authenticated: auth.isAuthenticated(),
    mustChangePassword: auth.user()?.mustChangePassword === true,
    role: auth.activeRole(),
    home: auth.defaultPath(),
  };
}

function toResult(router: Router, decision: GuardDecision): true | UrlTree {
  return decision === true ? true : router.parseUrl(decision);
}

/** Only signed-in users, and none who still has to replace a temporary password. */
export const signedInGuard: CanActivateFn = (_route, state) =>
  toResult(inject(Router), signedInDecision(facts(inject(AuthService)), state.url));

/** Only users whose active role is one of `roles`. */
export function roleGuard(...roles: Role[]): CanActivateFn {
  return () => toResult(inject(Router), roleDecision(facts(inject(AuthService)), roles));
}

/** A page that may hold edits not saved yet. */
export interface HoldsUnsavedEdits {
  hasUnsavedEdits(): boolean;
}

/** Leaving a page with unsaved edits asks first; staying keeps them. */
export const unsavedEditsGuard: CanDeactivateFn<HoldsUnsavedEdits> = (page) =>
  !page.hasUnsavedEdits() || inject(WINDOW).confirm(inject(I18nService).t('editor.confirmDiscard'));
