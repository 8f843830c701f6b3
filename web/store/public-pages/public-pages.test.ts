import { mapPublicProfile, mapPublisherPage } from '../shared/public-pages.service';

describe('public page records', () => {
  it('keep a publisher’s secure web site only, and its books as catalogue entries', () => {
    const page = (website: unknown) =>
      mapPublisherPage({
        slug: 'inkwell',
        name: 'Inkwell Editions',
        about: { en: 'Science books' },
        website,
        books: [{ book_id: 'bk-light', title: { en: 'Light' }, publisher_slug: 'inkwell' }],
      });
    expect(page('https://inkwell.example').website).toBe('https://inkwell.example');
    for (const unsafe of ['http://inkwell.example', 'javascript:alert(1)', '', 42, undefined]) {
      expect(page(unsafe).website, String(unsafe)).toBeUndefined();
    }
    expect(page(undefined).books.map((book) => book.bookId)).toEqual(['bk-light']);
    expect(page(undefined).about).toEqual({ en: 'Science books' });
  });

  it('fill a profile’s missing fields with empty values and drop publishers without a slug', () => {
    expect(
      mapPublicProfile({
        slug: 'paula-inkwell',
        display_name: 'Paula Inkwell',
        publishers: [{ slug: 'inkwell', name: 'Inkwell Editions' }, { name: 'No address' }, 7],
      }),
    ).toEqual({
      slug: 'paula-inkwell',
      displayName: 'Paula Inkwell',
      headline: '',
      about: '',
      publishers: [{ slug: 'inkwell', name: 'Inkwell Editions' }],
    });
  });
});
