import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { LOCAL_STORAGE } from '../../core/browser-globals';
import { MemoryStorage } from '../../core/testing';
import { ASSIGNMENTS_KEY, SUBMISSIONS_KEY } from './assignment-store-rules';
import { AssignmentStore } from './assignment-store.service';

const stored = [{ id: 'kept', title: 'Kept', learnerIds: ['u1'], dueAt: '2026-03-02T00:00:00Z' }];

function setup(reply: (path: string) => Promise<unknown>, storage = new MemoryStorage()) {
  storage.setItem(ASSIGNMENTS_KEY, JSON.stringify(stored));
  const get = vi.fn(reply);
  TestBed.configureTestingModule({
    providers: [
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: ApiClient, useValue: { get } },
      {
        provide: AuthService,
        useValue: { user: signal({ id: 'u1' }), backendBacked: signal(true) },
      },
    ],
  });
  const store = TestBed.inject(AssignmentStore);
  TestBed.tick();
  return { store, get, storage };
}

describe('AssignmentStore', () => {
  it('replaces and stores the records when the backend lists some', async () => {
    const { store, get, storage } = setup(async () => [
      { id: 'a1', title: 'Read', page_ids: null },
    ]);
    expect(get).toHaveBeenCalledWith('/assignments');
    await vi.waitFor(() => expect(store.all().map((r) => r.id)).toEqual(['a1']));
    expect(JSON.parse(storage.getItem(ASSIGNMENTS_KEY) ?? '[]')[0]).toMatchObject({
      id: 'a1',
      pageIds: [],
      learnerIds: ['u1'],
    });
    expect(store.mine().map((r) => r.id)).toEqual(['a1']);
  });

  it('keeps the learner’s hand-ins beside the records, and keeps them when the call fails', async () => {
    let down = false;
    const handIns = [{ assignment_id: 'a1', status: 'graded' }];
    const { store, storage } = setup(async (path) => {
      if (down) throw { status: 500 };
      return path === '/me/submissions' ? handIns : [{ id: 'a1', title: 'Read' }];
    });
    await vi.waitFor(() => expect(store.submissions()).toEqual(handIns));
    expect(JSON.parse(storage.getItem(SUBMISSIONS_KEY) ?? '[]')).toEqual(handIns);
    down = true;
    await store.sync();
    expect(store.submissions()).toEqual(handIns);
  });

  it.each([
    ['an empty list', async () => []],
    ['a failure', async () => Promise.reject({ status: 500 })],
  ])('keeps the stored records after %s', async (_, reply) => {
    const { store, storage } = setup(reply);
    await store.sync();
    expect(store.mine().map((r) => r.id)).toEqual(['kept']);
    expect(JSON.parse(storage.getItem(ASSIGNMENTS_KEY) ?? '[]')).toEqual(stored);
  });
});
