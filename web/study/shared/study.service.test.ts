import { TestBed } from '@angular/core/testing';

import {
  FetchCall,
  FetchHandler,
  deferred,
  fakeFetch,
  jsonResponse,
  textResponse,
  browserFakes,
  fakeWindow,
} from '../../core/testing';
import { WINDOW } from '../../core/browser-globals';
import { NotesService } from './notes.service';
import { StudyService } from './study.service';

const route = (call: FetchCall) =>
  `${call.method} ${new URL(call.url, 'http://client.localhost').pathname.replace(/^\/api/, '')}${new URL(call.url, 'http://client.localhost').search}`;

function setup(handler: FetchHandler) {
  const { fetch, calls } = fakeFetch(handler);
  let attempts = 0;
  const win = fakeWindow();
  Object.assign(win, { crypto: { randomUUID: () => `attempt-${++attempts}` } });
  TestBed.configureTestingModule({
    providers: [...browserFakes(fetch), { provide: WINDOW, useValue: win }],
  });
  return { study: TestBed.inject(StudyService), notes: TestBed.inject(NotesService), calls };
}

const bookReply = {
  id: 'b 1',
  title: { en: 'Physics' },
  chapters: [
    { id: 'c1', order: 1, title: 'Motion', pages: [{ id: 'p1', order: 1, components: [] }] },
  ],
};

describe('StudyService', () => {
  it('shares one request per book between concurrent callers', async () => {
    const reply = deferred<Response>();
    const { study, calls } = setup(() => reply.promise);
    const first = study.book('b 1');
    const second = study.book('b 1');
    reply.resolve(jsonResponse(200, bookReply));
    const [a, b] = await Promise.all([first, second]);
    expect(a).toBe(b);
    expect(a.chapters[0].pages[0]).toEqual({
      id: 'p1',
      order: 1,
      title: undefined,
      components: [],
    });
    await study.book('b 1');
    expect(calls.map(route)).toEqual(['GET /books/b%201/full']);
  });

  it('forgets a failed book so that the next call tries again', async () => {
    let status = 503;
    const { study, calls } = setup(() =>
      status === 200 ? jsonResponse(200, bookReply) : textResponse(status, 'down'),
    );
    await expect(study.book('b1')).rejects.toMatchObject({ status: 503 });
    status = 200;
    await expect(study.book('b1')).resolves.toMatchObject({ id: 'b 1' });
    expect(calls).toHaveLength(2);
  });

  it('sends answers with the chosen index and an id of their own, leaving out an undefined topic', async () => {
    const { study, calls } = setup(() =>
      jsonResponse(200, [
        { component_id: 'q1', correct: true, chosen: { index: '2' }, at: 'x', book_id: 'b1' },
      ]),
    );
    await study.record('b1', 'q1', false, 1);
    await study.record('b1', 'q1', true, 0, 'Motion');
    const answers = await study.answers('b&1');
    const sent = { book_id: 'b1', component_id: 'q1', utc_offset: expect.any(Number) };
    expect(calls.map((call) => [route(call), call.body && JSON.parse(call.body)])).toEqual([
      [
        'POST /me/answers',
        { ...sent, correct: false, chosen: { index: 1 }, attempt_id: 'attempt-1' },
      ],
      [
        'POST /me/answers',
        { ...sent, correct: true, chosen: { index: 0 }, topic: 'Motion', attempt_id: 'attempt-2' },
      ],
      ['GET /me/answers?book_id=b%261', undefined],
    ]);
    expect(answers).toEqual([
      { componentId: 'q1', correct: true, chosen: { index: 2 }, at: 'x', bookId: 'b1' },
    ]);
  });
});

describe('StudyService.saved', () => {
  it('waits for answers still on their way, failed ones included', async () => {
    const replies = [deferred<Response>(), deferred<Response>()];
    let next = 0;
    const { study } = setup(() => replies[next++].promise);
    const first = study.record('b1', 'q1', true, 0);
    const second = study.record('b1', 'q2', false, 1).catch(() => undefined);
    let settled = false;
    const saved = study.saved().then(() => (settled = true));
    replies[0].resolve(jsonResponse(200, {}));
    await first;
    await Promise.resolve();
    expect(settled).toBe(false);
    replies[1].resolve(textResponse(503, 'down'));
    await second;
    await saved;
    expect(settled).toBe(true);
    await expect(study.saved()).resolves.toBeUndefined();
  });
});

describe('NotesService bookmarks', () => {
  it('lists, adds and removes bookmarks', async () => {
    const { notes, calls } = setup((call) =>
      call.method === 'DELETE'
        ? textResponse(204)
        : call.method === 'POST'
          ? jsonResponse(201, { id: 'k1', book_id: 'b1', page_id: 'p1', created_at: 't' })
          : jsonResponse(200, [{ id: 'k1', book_id: 'b1', page_id: 'p1' }]),
    );
    expect(await notes.bookmarks('b1')).toEqual([
      { id: 'k1', bookId: 'b1', pageId: 'p1', createdAt: '' },
    ]);
    expect(await notes.addBookmark('b1', 'p1')).toMatchObject({ id: 'k1', createdAt: 't' });
    await notes.removeBookmark('k/1');
    expect(calls.map(route)).toEqual([
      'GET /me/bookmarks?book_id=b1',
      'POST /me/bookmarks',
      'DELETE /me/bookmarks/k%2F1',
    ]);
    expect(JSON.parse(calls[1].body ?? '')).toEqual({ book_id: 'b1', page_id: 'p1' });
  });
});
