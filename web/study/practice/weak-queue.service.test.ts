import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { MemoryStorage } from '../../core/testing';
import { RetentionItem } from '../shared/book';
import { StudyService } from '../shared/study.service';
import { WEAK_QUEUE_KEY } from './weak-queue-rules';
import { WeakQueueService } from './weak-queue.service';

const item = (questionId: string, nextReviewAt: string): RetentionItem => ({
  id: `r-${questionId}-0000000000`,
  questionId,
  bookId: 'b1',
  wrongCount: 1,
  firstFailedAt: '',
  lastFailedAt: '',
  nextReviewAt,
  resolved: false,
});

function setup(
  backend: boolean,
  retention: () => Promise<RetentionItem[]>,
  storage = new MemoryStorage(),
) {
  const backendBacked = signal(backend);
  const spy = vi.fn(retention);
  TestBed.configureTestingModule({
    providers: [
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => Date.parse('2026-03-10T12:00:00Z') },
      { provide: StudyService, useValue: { retention: spy } },
      { provide: AuthService, useValue: { user: signal({ id: 'u1' }), backendBacked } },
    ],
  });
  const queue = TestBed.inject(WeakQueueService);
  TestBed.tick();
  return { queue, spy, backendBacked, storage };
}

describe('WeakQueueService', () => {
  it('syncs once the session becomes backend-backed and stores the queue', async () => {
    const { queue, spy, backendBacked, storage } = setup(false, async () => [
      item('q1', '2026-03-10T11:00:00Z'),
      item('q2', '2026-03-11T11:00:00Z'),
    ]);
    expect(spy).not.toHaveBeenCalled();
    backendBacked.set(true);
    TestBed.tick();
    await vi.waitFor(() => expect(queue.open()).toBe(2));
    expect(queue.dueNow().map((entry) => entry.questionId)).toEqual(['q1']);
    expect(JSON.parse(storage.getItem(WEAK_QUEUE_KEY) ?? '[]')).toHaveLength(2);
  });

  it('keeps the stored queue when the request fails', async () => {
    const storage = new MemoryStorage({
      [WEAK_QUEUE_KEY]: JSON.stringify([
        { questionId: 'q9', nextReviewAt: '2026-03-01T00:00:00Z' },
      ]),
    });
    const { queue } = setup(true, async () => Promise.reject({ status: 0 }), storage);
    await queue.sync();
    expect(queue.open()).toBe(1);
    expect(queue.dueNow().map((entry) => entry.questionId)).toEqual(['q9']);
  });

  it('works in memory when storage fails', async () => {
    const { queue } = setup(true, async () => [item('q1', '')], new MemoryStorage({}, true));
    await queue.sync();
    expect(queue.open()).toBe(1);
  });
});
