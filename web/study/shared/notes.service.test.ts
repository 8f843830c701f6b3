import { TestBed } from '@angular/core/testing';

import { FetchCall, fakeFetch, jsonResponse, textResponse, browserFakes } from '../../core/testing';
import { NotesService } from './notes.service';

const route = (call: FetchCall) => {
  const url = new URL(call.url, 'http://client.localhost');
  return `${call.method} ${url.pathname.replace(/^\/api/, '')}${url.search}`;
};

const reply = {
  id: 'n/1',
  book_id: 'b1',
  page_id: 'p1',
  text: 'Osmosis',
  note: 'ask',
  color: 'green',
  created_at: '2026-03-01T10:00:00Z',
};

describe('NotesService notes', () => {
  it('creates, lists, patches and deletes notes with encoded ids and the backend fields', async () => {
    const { fetch, calls } = fakeFetch((call) =>
      call.method === 'DELETE'
        ? textResponse(204)
        : call.method === 'GET'
          ? jsonResponse(200, [reply, { id: 'n2', color: 'purple' }])
          : jsonResponse(200, reply),
    );
    TestBed.configureTestingModule({
      providers: browserFakes(fetch),
    });
    const notes = TestBed.inject(NotesService);

    const created = await notes.createNote({
      book_id: 'b1',
      page_id: 'p1',
      text: 'Osmosis',
      color: 'green',
    });
    expect(created).toEqual({
      id: 'n/1',
      bookId: 'b1',
      pageId: 'p1',
      text: 'Osmosis',
      note: 'ask',
      color: 'green',
      createdAt: '2026-03-01T10:00:00Z',
    });
    // An unknown colour from the backend is drawn as the first one.
    expect((await notes.notes()).map((note) => note.color)).toEqual(['green', 'yellow']);
    await notes.updateNote('n/1', { text: 'Osmosis', note: '' });
    await notes.updateNote('n/1', { color: 'blue' });
    await notes.deleteNote('n/1');

    expect(calls.map(route)).toEqual([
      'POST /me/notes',
      'GET /me/notes',
      'PATCH /me/notes/n%2F1',
      'PATCH /me/notes/n%2F1',
      'DELETE /me/notes/n%2F1',
    ]);
    expect(calls.map((call) => (call.body ? JSON.parse(call.body) : null))).toEqual([
      { book_id: 'b1', page_id: 'p1', text: 'Osmosis', color: 'green' },
      null,
      { text: 'Osmosis', note: '' },
      { color: 'blue' },
      null,
    ]);
  });
});
