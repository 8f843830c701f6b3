/**
 * The search page's rules: plain text of a hit's title and snippet, the
 * snippet cut around the term with the match marked, and where a hit opens
 * for the active role.
 */
import { Role } from '../core/session';
import { plainText } from '../core/text';

export type HitKind = 'book' | 'chapter' | 'page' | 'content' | 'question';

/** One hit as the backend sent it (title and snippet still raw). */
export interface SearchHit {
  kind: HitKind;
  id: string;
  title: unknown;
  snippet: unknown;
  bookId?: string;
  pageId?: string;
}

export interface Snippet {
  pre: string;
  hit: string;
  post: string;
}

export interface SearchLink {
  path: string;
  query: Record<string, string>;
}

export const MIN_TERM = 2;
export const DEBOUNCE_MS = 300;
export const SEARCH_LIMIT = 60;
const BEFORE = 60;
const AFTER = 90;
const UNMARKED = 160;

/** The term is searched for once the trimmed text has two characters. */
export function searchable(text: string): boolean {
  return Array.from(text.trim()).length >= MIN_TERM;
}

function cut(plain: string, start: number, length: number): Snippet {
  const from = Math.max(0, start - BEFORE);
  const to = Math.min(plain.length, start + length + AFTER);
  return {
    pre: (from > 0 ? '…' : '') + plain.slice(from, start),
    hit: plain.slice(start, start + length),
    post: plain.slice(start + length, to) + (to < plain.length ? '…' : ''),
  };
}

/**
 * The snippet around the match. The backend marks what it matched (`<mark>`),
 * which also covers matches that differ from the term in accents or case
 * ("calisma" finding "çalışma"); without a mark the term is looked for
 * case-insensitively. Null for an empty snippet.
 */
export function snippetAround(raw: string, term: string, lang: string): Snippet | null {
  const marked = /<mark>([\s\S]*?)<\/mark>/i.exec(raw);
  if (marked) {
    // Blanks at the edges are read from the markup: the HTML parser drops leading ones.
    const beforeHtml = raw.slice(0, marked.index);
    const afterHtml = raw.slice(marked.index + marked[0].length).replace(/<\/?mark>/gi, '');
    const beforeText = plainText(beforeHtml);
    const afterText = plainText(afterHtml);
    const before = beforeText + (beforeText && /\s$/.test(beforeHtml) ? ' ' : '');
    const after = (afterText && /^\s/.test(afterHtml) ? ' ' : '') + afterText;
    const hit = plainText(marked[1] ?? '');
    return cut(before + hit + after, before.length, hit.length);
  }
  const plain = plainText(raw);
  if (!plain) return null;
  const at = term ? plain.toLocaleLowerCase(lang).indexOf(term.toLocaleLowerCase(lang)) : -1;
  if (at < 0) {
    const short = Array.from(plain);
    return {
      pre: short.length > UNMARKED ? short.slice(0, UNMARKED).join('') + '…' : plain,
      hit: '',
      post: '',
    };
  }
  return cut(plain, at, term.length);
}

/** Where a hit opens for the active role; null when that role cannot open it. */
export function linkFor(role: Role | null, hit: SearchHit): SearchLink | null {
  const query: Record<string, string> = hit.pageId ? { page: hit.pageId } : {};
  if (role === 'learner') {
    return hit.bookId ? { path: `/study/book/${hit.bookId}`, query } : null;
  }
  if (role === 'publisher_owner' || role === 'publisher_editor') {
    if (hit.kind === 'question') return { path: '/publisher/questions', query: {} };
    return hit.bookId ? { path: `/publisher/curriculum/book/${hit.bookId}`, query } : null;
  }
  return null;
}
