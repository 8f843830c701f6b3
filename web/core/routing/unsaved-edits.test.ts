import { TestBed } from '@angular/core/testing';
import { ActivatedRouteSnapshot, RouterStateSnapshot } from '@angular/router';
import { describe, expect, it, vi } from 'vitest';

import { WINDOW } from '../browser-globals';
import { I18nService } from '../i18n.service';
import { HoldsUnsavedEdits, unsavedEditsGuard } from './guards';

function leave(dirty: boolean, answer: boolean) {
  const confirm = vi.fn(() => answer);
  TestBed.configureTestingModule({
    providers: [
      { provide: WINDOW, useValue: { confirm } },
      { provide: I18nService, useValue: { t: (key: string) => key } },
    ],
  });
  const page: HoldsUnsavedEdits = { hasUnsavedEdits: () => dirty };
  const allowed = TestBed.runInInjectionContext(() =>
    unsavedEditsGuard(
      page,
      {} as ActivatedRouteSnapshot,
      {} as RouterStateSnapshot,
      {} as RouterStateSnapshot,
    ),
  );
  return { allowed, confirm };
}

describe('unsavedEditsGuard', () => {
  it.each([
    ['nothing unsaved: leaves without asking', false, false, true, 0],
    ['unsaved, the user stays', true, false, false, 1],
    ['unsaved, the user discards them', true, true, true, 1],
  ] as const)('%s', (_name, dirty, answer, allowed, asked) => {
    const result = leave(dirty, answer);
    expect(result.allowed).toBe(allowed);
    expect(result.confirm).toHaveBeenCalledTimes(asked);
    if (asked) expect(result.confirm).toHaveBeenCalledWith('editor.confirmDiscard');
  });
});
