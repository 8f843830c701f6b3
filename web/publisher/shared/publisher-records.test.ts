import { mapBook } from '../../study/shared/book';
import { mapContentBook } from './publisher-records';

const BLOCK = { id: 'bl-1', kind: 'rich-text', order: 3, payload: { html: '<p>x</p>' } };
/** One full book record as the backend sends it, a page without a title. */
const FULL_BOOK = {
  id: 'bk-1',
  title: { en: 'Weather' },
  status: 'review',
  chapters: [
    {
      id: 'ch-1',
      order: 1,
      title: 'Clouds',
      pages: [{ id: 'pg-1', order: 2, components: [BLOCK] }],
    },
  ],
};

describe('full book records', () => {
  it.each([
    ['studio', mapContentBook, { title: '', components: [BLOCK] }],
    [
      'reader',
      mapBook,
      { title: undefined, components: [{ id: 'bl-1', kind: 'rich-text', payload: BLOCK.payload }] },
    ],
  ])('map the same tree for the %s, with pages of its own', (_, map, page) => {
    const book = map(FULL_BOOK);
    expect(book).toMatchObject({ id: 'bk-1', title: { en: 'Weather' } });
    expect(book.chapters).toEqual([
      { id: 'ch-1', order: 1, title: 'Clouds', pages: [{ id: 'pg-1', order: 2, ...page }] },
    ]);
  });

  it('keep a known status for the studio and read another as draft', () => {
    expect(mapContentBook(FULL_BOOK).status).toBe('review');
    expect(mapContentBook({ ...FULL_BOOK, status: 'gone' }).status).toBe('draft');
  });
});
