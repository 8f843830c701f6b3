import { MultilingualText } from '../../core/languages';

/** The most learners one book of a quote request may list. */
export const MAX_SEATS = 10_000;

/** The platform's sales team, where quote and licence requests go. */
export const SALES_ADDRESS = 'sales@quillara.example';

/** One book of the public catalogue, as the storefront pages use it. */
export interface CatalogueEntry {
  bookId: string;
  title: MultilingualText;
  coverUrl?: string;
  publisherName: string;
  publisherSlug: string;
  chapterCount: number;
  pageCount: number;
}

/** A catalogue entry with what only the book page shows. */
export interface BookDetail extends CatalogueEntry {
  authors: string[];
  description: MultilingualText;
  version: string;
  updatedAt: string;
}

export type CatalogueSort = 'new' | 'title';

export interface CatalogueFilter {
  search: string;
  publisher: string;
  sort: CatalogueSort;
}

/**
 * The entries a catalogue filter shows. Titles are picked and compared in the
 * language `lang` (its case rules and collation); "new" keeps the backend's
 * order, which is newest first.
 */
export function filterCatalogue(
  entries: readonly CatalogueEntry[],
  filter: CatalogueFilter,
  lang: string,
  pick: (title: MultilingualText) => string,
): CatalogueEntry[] {
  const needle = filter.search.trim().toLocaleLowerCase(lang);
  const kept = entries.filter(
    (entry) =>
      (!filter.publisher || entry.publisherName === filter.publisher) &&
      (!needle ||
        pick(entry.title).toLocaleLowerCase(lang).includes(needle) ||
        entry.publisherName.toLocaleLowerCase(lang).includes(needle)),
  );
  if (filter.sort === 'title') {
    const collator = new Intl.Collator(lang);
    kept.sort((a, b) => collator.compare(pick(a.title), pick(b.title)));
  }
  return kept;
}

/** The distinct publisher names of the catalogue, in the default collation. */
export function publisherChoices(entries: readonly CatalogueEntry[]): string[] {
  return [...new Set(entries.map((entry) => entry.publisherName))].sort((a, b) =>
    a.localeCompare(b),
  );
}

/**
 * The learner count a typed or stepped value stands for: rounded down; not a
 * number or 0 counts as 1; then kept within 1…MAX_SEATS.
 */
export function seatCount(value: unknown): number {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n) || n === 0) return n === Infinity ? MAX_SEATS : 1;
  return Math.min(MAX_SEATS, Math.max(1, n));
}

export interface RequestLine {
  bookId: string;
  title: string;
  qty: number;
}

/** The quote request's text: intro, one line per book in list order, outro. */
export function requestText(
  items: readonly RequestLine[],
  t: (key: string, params?: Record<string, unknown>) => string,
): string {
  return [
    t('cart.mailIntro'),
    '',
    ...items.map((item) =>
      t('cart.mailLine', { title: item.title, n: item.qty, count: item.qty, id: item.bookId }),
    ),
    '',
    t('cart.mailOutro'),
  ].join('\n');
}

/** A `mailto:` address to the sales team with a subject and, when given, a body. */
export function mailtoLink(subject: string, body?: string): string {
  const query = `?subject=${encodeURIComponent(subject)}`;
  return `mailto:${SALES_ADDRESS}${query}${body === undefined ? '' : `&body=${encodeURIComponent(body)}`}`;
}

export type Os = 'linux' | 'windows' | 'mac' | 'android' | 'ios';

/**
 * The visitor's system from the browser's user-agent text, first match
 * winning. An iPad asking for desktop pages says "Macintosh" but reports
 * touch points. Linux is recognised last so that Android (also "Linux") wins.
 */
export function detectOs(userAgent: string, touchPoints: number): Os | null {
  if (/iPhone|iPad|iPod/.test(userAgent)) return 'ios';
  if (userAgent.includes('Macintosh') && touchPoints > 1) return 'ios';
  if (userAgent.includes('Android')) return 'android';
  if (userAgent.includes('Windows')) return 'windows';
  if (userAgent.includes('Macintosh') || userAgent.includes('Mac OS X')) return 'mac';
  if (/Linux|X11/.test(userAgent)) return 'linux';
  return null;
}

/** What a HEAD request for an installer said. */
export interface Availability {
  available: boolean;
  /** Bytes, 0 when the reply gave no length. */
  size: number;
}

/**
 * Reads a HEAD reply: the installer is offered only on a 2xx that is not an
 * HTML page (a site answering unknown paths with its index does not offer it).
 */
export function availability(
  status: number,
  contentType: string | null,
  contentLength: string | null,
): Availability {
  const ok = status >= 200 && status <= 299 && !(contentType ?? '').includes('text/html');
  if (!ok) return { available: false, size: 0 };
  const size = Number(contentLength ?? '');
  return { available: true, size: Number.isFinite(size) && size > 0 ? size : 0 };
}

/** An installer's size in MiB with one decimal, as "81.0 MB". */
export function sizeText(bytes: number): string {
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}

/** A price without decimals when whole, otherwise with two. */
export function priceText(value: number): string {
  return Number.isInteger(value) ? String(value) : value.toFixed(2);
}
