import { pick, t } from '../../core/testing';
import { Book, Bookmark, Note } from '../shared/book';
import {
  Labels,
  canCreate,
  filterNotes,
  formatStamp,
  groupBookmarks,
  groupNotes,
} from './notes-rules';

const labels: Labels = { text: pick, t };

const note = (id: string, fields: Partial<Note> = {}): Note => ({
  id,
  bookId: 'b1',
  pageId: 'p1',
  text: 'A note',
  color: 'yellow',
  createdAt: '2026-03-01T10:00:00Z',
  ...fields,
});

const biology: Book = {
  id: 'b1',
  title: { en: 'Biology' },
  chapters: [
    {
      id: 'c1',
      order: 3,
      title: 'Cells',
      pages: [
        { id: 'p1', order: 1, title: 'Walls', components: [] },
        { id: 'p2', order: 2, components: [] },
      ],
    },
  ],
};

describe('filterNotes', () => {
  const notes = [
    note('n1', { text: 'Mitosis', note: 'ask about the spindle', color: 'green' }),
    note('n2', { text: 'Spindle fibres', color: 'pink' }),
    note('n3', { text: 'Osmosis' }),
  ];
  const ids = (list: Note[]) => list.map((entry) => entry.id);

  it.each([
    ['a query in capitals finds a lower-case comment', '  SPINDLE ', '', ['n1', 'n2']],
    ['the colour filter alone', '', 'green', ['n1']],
    ['query and colour together', 'spindle', 'pink', ['n2']],
    ['a blank query keeps all', '   ', '', ['n1', 'n2', 'n3']],
    ['nothing matches', 'ribosome', '', []],
  ] as const)('%s', (_, query, color, expected) => {
    expect(ids(filterNotes(notes, query, color))).toEqual(expected);
  });

  it('lower-cases by the locale it is given', () => {
    // Turkish dotted capital I lower-cases to a plain i only in Turkish.
    const turkish = [note('t1', { text: 'istanbul' })];
    expect(ids(filterNotes(turkish, 'İSTANBUL', '', 'tr'))).toEqual(['t1']);
  });
});

describe('canCreate', () => {
  it.each([
    [{ book: 'b1', page: 'p1', text: 'x' }, true],
    [{ book: 'b1', page: 'p1', text: '  \n ' }, false],
    [{ book: 'b1', page: '', text: 'x' }, false],
    [{ book: '', page: 'p1', text: 'x' }, false],
    [{ book: 'b1', page: 'p1', text: 'x'.repeat(2000) }, true],
    [{ book: 'b1', page: 'p1', text: 'x'.repeat(2001) }, false],
  ])('%j → %s', (draft, expected) => {
    expect(canCreate(draft)).toBe(expected);
  });
});

describe('groupNotes', () => {
  it('groups by book then page in order of first appearance, keeping list order', () => {
    const books = new Map<string, Book | null>([
      ['b1', biology],
      ['b2', { id: 'b2', title: 'Chemistry', chapters: [] }],
    ]);
    const groups = groupNotes(
      [
        note('n1', { pageId: 'p2' }),
        note('n2', { bookId: 'b2', pageId: 'q1' }),
        note('n3', { pageId: 'p1' }),
        note('n4', { pageId: 'p2' }),
      ],
      books,
      labels,
    );
    expect(
      groups.map((group) => [
        group.title,
        group.pages.map((page) => [page.label, page.notes.map((entry) => entry.id)]),
      ]),
    ).toEqual([
      [
        'Biology',
        [
          ['3. Cells · reader.page {"n":2}', ['n1', 'n4']],
          ['3. Cells · Walls', ['n3']],
        ],
      ],
      ['Chemistry', [['notes.unknownPage', ['n2']]]],
    ]);
  });

  it('marks a deleted page and a lost book as unknown and unreachable', () => {
    const books = new Map<string, Book | null>([
      ['b1', biology],
      ['gone', null],
    ]);
    const [kept, lost] = groupNotes(
      [note('n1', { pageId: 'deleted' }), note('n2', { bookId: 'gone', pageId: 'p1' })],
      books,
      labels,
    );
    expect(kept).toMatchObject({ title: 'Biology', reachable: true });
    expect(kept.pages[0]).toMatchObject({ label: 'notes.unknownPage', reachable: false });
    expect(lost).toMatchObject({ bookId: 'gone', title: 'notes.unknownBook', reachable: false });
    expect(lost.pages[0]).toMatchObject({ label: 'notes.unknownPage', reachable: false });
  });
});

describe('groupBookmarks', () => {
  it('labels each page with its chapter, and a gone page without one', () => {
    const mark = (id: string, bookId: string, pageId: string): Bookmark => ({
      id,
      bookId,
      pageId,
      createdAt: '',
    });
    const groups = groupBookmarks(
      [mark('k1', 'b1', 'p1'), mark('k2', 'lost', 'p1'), mark('k3', 'b1', 'gone')],
      new Map([['b1', biology]]),
      labels,
    );
    expect(groups.map((group) => group.title)).toEqual(['Biology', 'notes.unknownBook']);
    expect(groups[0].rows).toMatchObject([
      { chapterLabel: '3. Cells', pageLabel: 'Walls', reachable: true },
      { chapterLabel: '', pageLabel: 'notes.unknownPage', reachable: false },
    ]);
    expect(groups[1].rows[0].reachable).toBe(false);
  });
});

describe('formatStamp', () => {
  it('writes day, short month and year, with the time only when asked', () => {
    const at = new Date(2026, 2, 5, 14, 7).toISOString();
    expect(formatStamp(at, 'en-GB', false)).toBe('5 Mar 2026');
    expect(formatStamp(at, 'en-GB', true)).toMatch(/^5 Mar 2026,? (at )?14:07$/);
    expect(formatStamp('not a date', 'en', true)).toBe('—');
  });
});
