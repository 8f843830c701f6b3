import { computed, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../auth.service';
import { CLOCK, LOCAL_STORAGE } from '../browser-globals';
import { Role, User } from '../session';
import { MemoryStorage } from '../testing';
import { Broadcast, broadcastId, visibleBroadcast } from './broadcast-rules';
import { BROADCAST_DISMISSED_KEY, BROADCAST_KEY, BroadcastStore } from './broadcast.store';

const NOW = Date.parse('2026-05-10T12:00:00Z');

const userWith = (id: string, ...roles: Role[]): User => ({
  id,
  email: `${id}@example.org`,
  displayName: id,
  locale: 'en',
  memberships: roles.map((role, i) => ({ tenantId: `t${i}`, tenantName: '', role, since: '' })),
  mustChangePassword: false,
  createdAt: '',
});

const item = (id: string, extra: Partial<Broadcast> = {}): Broadcast => ({
  id,
  kind: 'info',
  title: id,
  body: '',
  from: 'Press',
  audience: 'all',
  at: '2026-05-01T00:00:00Z',
  dismissedBy: [],
  ...extra,
});

describe('broadcast visibility', () => {
  const teacher = userWith('t', 'teacher');
  it.each<[string, Broadcast[], string[], User | null, string | null]>([
    ['nobody signed in sees nothing', [item('a')], [], null, null],
    ['the newest running item shows', [item('b'), item('a')], [], teacher, 'b'],
    ['dismissed on this device', [item('b'), item('a')], ['b'], teacher, 'a'],
    ['dismissed by this user', [item('b', { dismissedBy: ['t'] })], [], teacher, null],
    [
      'not started yet',
      [item('b', { startsAt: '2026-05-11T00:00:00Z' }), item('a')],
      [],
      teacher,
      'a',
    ],
    ['already over', [item('b', { endsAt: '2026-05-09T00:00:00Z' })], [], teacher, null],
    [
      'inside its window',
      [item('b', { startsAt: '2026-05-09T00:00:00Z', endsAt: '2026-05-11T00:00:00Z' })],
      [],
      teacher,
      'b',
    ],
    ['for teachers, to a teacher', [item('b', { audience: 'teachers' })], [], teacher, 'b'],
    ['for students, to a teacher', [item('b', { audience: 'students' })], [], teacher, null],
    ['for an unknown audience', [item('b', { audience: 'staff' })], [], teacher, null],
    [
      'for teachers, to a learner first and teacher second',
      [item('b', { audience: 'teachers' })],
      [],
      userWith('x', 'learner', 'teacher'),
      null,
    ],
    [
      'for parents, to a parent',
      [item('b', { audience: 'parents' })],
      [],
      userWith('p', 'parent'),
      'b',
    ],
  ])('%s', (_name, items, dismissed, user, expected) => {
    expect(visibleBroadcast(items, dismissed, user, NOW)?.id ?? null).toBe(expected);
  });

  it('makes ids from the time and three random characters', () => {
    expect(broadcastId(NOW, () => 0.5)).toBe(`br-${NOW.toString(36)}-iii`);
  });
});

describe('broadcast store', () => {
  function create(storage: MemoryStorage, user: User | null) {
    const current = signal(user);
    TestBed.configureTestingModule({
      providers: [
        { provide: AuthService, useValue: { user: computed(() => current()) } },
        { provide: LOCAL_STORAGE, useValue: storage },
        { provide: CLOCK, useValue: () => NOW },
      ],
    });
    return { store: TestBed.inject(BroadcastStore), current };
  }

  it('keeps a dismissal on the device, across sign-out and for other users', () => {
    const storage = new MemoryStorage({ [BROADCAST_KEY]: JSON.stringify([item('a')]) });
    const { store, current } = create(storage, userWith('u1', 'teacher'));
    expect(store.visible()?.id).toBe('a');

    store.dismiss('a');
    expect(store.visible()).toBeNull();
    expect(JSON.parse(storage.getItem(BROADCAST_DISMISSED_KEY)!)).toEqual(['a']);
    expect(JSON.parse(storage.getItem(BROADCAST_KEY)!)[0].dismissedBy).toEqual(['u1']);

    current.set(userWith('u2', 'learner'));
    expect(store.visible()).toBeNull();
  });

  it('puts a published item first and fills in its sender', () => {
    const storage = new MemoryStorage({ [BROADCAST_KEY]: JSON.stringify([item('old')]) });
    const { store } = create(storage, userWith('Ada', 'teacher'));
    const published = store.publish({
      kind: 'warn',
      title: 'Down at 6',
      body: '',
      audience: 'all',
    });
    expect(published).toMatchObject({
      from: 'Ada',
      dismissedBy: [],
      at: new Date(NOW).toISOString(),
    });
    expect(store.all().map((b) => b.id)).toEqual([published.id, 'old']);
    store.retract(published.id);
    expect(JSON.parse(storage.getItem(BROADCAST_KEY)!).map((b: Broadcast) => b.id)).toEqual([
      'old',
    ]);
  });

  it('reads a broken stored list as empty', () => {
    const storage = new MemoryStorage({ [BROADCAST_KEY]: '{nope', [BROADCAST_DISMISSED_KEY]: '7' });
    const { store } = create(storage, userWith('u1', 'teacher'));
    expect(store.all()).toEqual([]);
  });
});
