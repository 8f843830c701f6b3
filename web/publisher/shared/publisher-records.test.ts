import { mapBook } from '../../study/shared/book';
import { mapContentBook } from './publisher-records';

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
      pages: [
        {
          id: 'pg-1',
          order: 2,
          components: [{ id: 'bl-1', kind: 'rich-text', order: 3, payload: { html: '<p>x</p>' } }],
        },
      ],
    },
  ],
};

describe('full book records', () => {
  it('give the studio its status, titled pages and ordered blocks', () => {
    expect(mapContentBook(FULL_BOOK)).toEqual({
      id: 'bk-1',
      title: { en: 'Weather' },
      status: 'review',
      chapters: [
        {
          id: 'ch-1',
          order: 1,
          title: 'Clouds',
          pages: [
            {
              id: 'pg-1',
              order: 2,
              title: '',
              components: [
                { id: 'bl-1', kind: 'rich-text', order: 3, payload: { html: '<p>x</p>' } },
              ],
            },
          ],
        },
      ],
    });
    expect(mapContentBook({ ...FULL_BOOK, status: 'gone' }).status).toBe('draft');
  });

  it('give the reader the same tree with an untitled page left untitled', () => {
    expect(mapBook(FULL_BOOK)).toEqual({
      id: 'bk-1',
      title: { en: 'Weather' },
      chapters: [
        {
          id: 'ch-1',
          order: 1,
          title: 'Clouds',
          pages: [
            {
              id: 'pg-1',
              order: 2,
              title: undefined,
              components: [{ id: 'bl-1', kind: 'rich-text', payload: { html: '<p>x</p>' } }],
            },
          ],
        },
      ],
    });
  });
});
