import { TestBed } from '@angular/core/testing';

import { AUDIT_KEY, AuditLog } from './audit-log';
import { CLOCK, LOCAL_STORAGE, WINDOW } from './browser-globals';
import { SESSION_KEY } from './session';
import { MemoryStorage, fakeWindow } from './testing';

function createLog(local: MemoryStorage) {
  TestBed.configureTestingModule({
    providers: [
      { provide: LOCAL_STORAGE, useValue: local },
      { provide: WINDOW, useValue: fakeWindow() },
      { provide: CLOCK, useValue: () => Date.parse('2026-03-01T12:00:00Z') },
    ],
  });
  return TestBed.inject(AuditLog);
}

describe('AuditLog', () => {
  let debug: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    debug = vi.spyOn(console, 'debug').mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  it('keeps the newest 200 entries, newest first, in storage too', () => {
    const local = new MemoryStorage();
    const log = createLog(local);
    for (let i = 1; i <= 250; i++) log.log(`test.n${i}`);

    expect(log.events()).toHaveLength(200);
    expect(log.events()[0].action).toBe('test.n250');
    expect(log.events()[199].action).toBe('test.n51');
    expect(JSON.parse(local.getItem(AUDIT_KEY) ?? '[]')).toEqual(log.events());
    expect(debug).toHaveBeenCalledTimes(250);
  });

  it('names the actor of the stored session, or the anonymous defaults', () => {
    const local = new MemoryStorage();
    const log = createLog(local);
    log.log('login.failed', { targetKind: 'user', targetId: 'x@example.org' }, { reason: 'bad' });
    local.setItem(
      SESSION_KEY,
      JSON.stringify({ user: { id: 'u1' }, activeTenantId: 't1', activeRole: 'teacher' }),
    );
    log.log('tenant.switch');

    expect(log.events()).toEqual([
      expect.objectContaining({ tenantId: 't1', actorId: 'u1', actorRole: 'teacher' }),
      {
        tenantId: 't-unknown',
        actorId: 'anon',
        actorRole: 'learner',
        action: 'login.failed',
        target: { kind: 'user', id: 'x@example.org' },
        diff: { reason: 'bad' },
        requestId: '00000000-0000-4000-8000-000000000000',
        userAgent: 'unit-test',
        at: '2026-03-01T12:00:00.000Z',
      },
    ]);
    expect(log.events()[0]).not.toHaveProperty('target');
    expect(debug).toHaveBeenCalledWith(
      '[audit] login.failed',
      { kind: 'user', id: 'x@example.org' },
      { reason: 'bad' },
    );
  });

  it('starts from the stored journal and clears it', () => {
    const local = new MemoryStorage({ [AUDIT_KEY]: JSON.stringify([{ action: 'logout' }]) });
    const log = createLog(local);
    expect(log.events()).toEqual([{ action: 'logout' }]);
    log.clear();
    expect(log.events()).toEqual([]);
    expect(local.getItem(AUDIT_KEY)).toBe('[]');
  });
});
