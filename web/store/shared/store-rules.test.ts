import { LINUX_PACKAGE, downloadTexts, platformOrder } from '../download/download-content';
import {
  CatalogueEntry,
  MAX_SEATS,
  availability,
  detectOs,
  filterCatalogue,
  mailtoLink,
  publisherChoices,
  requestText,
  seatCount,
  sizeText,
} from './store-rules';

const IPAD_AS_MAC =
  'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';

describe('system detection', () => {
  it.each([
    ['an iPad that reports itself as a Mac', IPAD_AS_MAC, 5, 'ios'],
    ['a real Mac', IPAD_AS_MAC, 0, 'mac'],
    ['an iPhone', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 5, 'ios'],
    ['Android (also says Linux)', 'Mozilla/5.0 (Linux; Android 14; Pixel 8)', 5, 'android'],
    ['Windows', 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 0, 'windows'],
    ['desktop Linux', 'Mozilla/5.0 (X11; Linux x86_64) Chrome/120', 0, 'linux'],
    ['something else', 'curl/8.5', 0, null],
  ])('%s', (_name, agent, touch, expected) => {
    expect(detectOs(agent, touch)).toBe(expected);
  });

  it('puts the Linux package first for a Linux visitor only', () => {
    const platforms = downloadTexts('en').platforms;
    expect(platformOrder(platforms, 'linux').map((p) => p.os)).toEqual([
      'linux',
      'windows',
      'mac',
      'android',
      'ios',
    ]);
    expect(platformOrder(platforms, 'windows')).toEqual(platforms);
    expect(platforms.find((p) => p.os === 'linux')?.file).toBe(LINUX_PACKAGE);
    // German has no table of its own: it reads English.
    expect(downloadTexts('de')).toBe(downloadTexts('en'));
  });
});

describe('installer availability', () => {
  it.each([
    ['a package with a length', 200, 'application/vnd.debian.binary-package', '2048', true, 2048],
    ['a reply without a length', 200, 'application/octet-stream', null, true, 0],
    ['the site answering with its HTML page', 200, 'text/html; charset=utf-8', '900', false, 0],
    ['a missing file', 404, 'application/json', '40', false, 0],
  ])('%s', (_name, status, type, length, available, size) => {
    expect(availability(status, type, length)).toEqual({ available, size });
  });

  it('writes sizes in MB with one decimal', () => {
    expect(sizeText(84_934_656)).toBe('81.0 MB');
    expect(sizeText(1_572_864)).toBe('1.5 MB');
  });
});

describe('learner counts', () => {
  it.each([
    [25_000, MAX_SEATS],
    [10_001, MAX_SEATS],
    [0, 1],
    [-3, 1],
    ['', 1],
    ['abc', 1],
    [7.9, 7],
    ['12', 12],
  ])('%j → %d', (value, expected) => {
    expect(seatCount(value)).toBe(expected);
  });
});

describe('quote request', () => {
  const t = (key: string, params?: Record<string, unknown>) =>
    params ? `${key}(${params['title']}|${params['n']}|${params['id']})` : key;

  it('lists the books in list order between the intro and the outro', () => {
    const text = requestText(
      [
        { bookId: 'b2', title: 'Ç', qty: 30 },
        { bookId: 'b1', title: 'A', qty: 1 },
      ],
      t,
    );
    expect(text).toBe(
      [
        'cart.mailIntro',
        '',
        'cart.mailLine(Ç|30|b2)',
        'cart.mailLine(A|1|b1)',
        '',
        'cart.mailOutro',
      ].join('\n'),
    );
  });

  it('percent-encodes subject and body of the mail link', () => {
    expect(mailtoLink('Quote — Q', 'a & b\nc')).toBe(
      'mailto:sales@quillara.example?subject=Quote%20%E2%80%94%20Q&body=a%20%26%20b%0Ac',
    );
  });
});

describe('catalogue filter', () => {
  const entry = (bookId: string, title: string, publisherName: string): CatalogueEntry => ({
    bookId,
    title,
    publisherName,
    publisherSlug: publisherName.toLowerCase(),
    chapterCount: 1,
    pageCount: 1,
  });
  const books = [
    entry('1', 'Dünya', 'Harbor'),
    entry('2', 'ışık ve renk', 'Inkwell'),
    entry('3', 'Çiçekler', 'Inkwell'),
    entry('4', 'Cebir', 'Harbor'),
  ];
  const ids = (search: string, publisher = '', sort: 'new' | 'title' = 'new', lang = 'tr') =>
    filterCatalogue(books, { search, publisher, sort }, lang, (title) => String(title)).map(
      (b) => b.bookId,
    );

  it('finds small Turkish letters typed in capitals, ignoring spaces around', () => {
    expect(ids('  IŞIK ')).toEqual(['2']);
    expect(ids('', 'Inkwell')).toEqual(['2', '3']);
    expect(ids('ÇİÇEK', 'Inkwell')).toEqual(['3']);
    expect(ids('cebir', 'Inkwell')).toEqual([]);
  });

  it('keeps the backend order for "new" and collates titles in the language', () => {
    expect(ids('')).toEqual(['1', '2', '3', '4']);
    expect(ids('', '', 'title')).toEqual(['4', '3', '1', '2']);
  });

  it('offers each publisher once, sorted', () => {
    expect(publisherChoices(books)).toEqual(['Harbor', 'Inkwell']);
  });
});
