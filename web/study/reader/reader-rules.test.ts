import { Component as NgComponent, SecurityContext, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { DomSanitizer } from '@angular/platform-browser';

import { AnswerRecord, Bookmark, Component } from '../shared/book';
import {
  CONTEXT_LENGTH,
  allPages,
  blockKind,
  bookmarkOf,
  calloutBody,
  calloutTone,
  chapterEnd,
  chapterQuestionIds,
  endsChapter,
  lastPageKey,
  neighbourPage,
  pageContext,
  pageDone,
  progressPercent,
  startPageId,
  storedAnswers,
  tally,
  withBookmark,
} from './reader-rules';
import { pickText } from '../../core/languages';
import { resolveText } from '../../core/languages';
import { latestAnswers } from '../shared/study-rules';
import { bookOf, chapterOf, pageOf as page, question as quiz } from '../shared/testing';

const text = (id: string, html = '<p>Text</p>'): Component => ({
  id,
  kind: 'rich-text',
  payload: { html },
});
const isQuiz = (component: Component) => component.kind.startsWith('quiz-');

const book = bookOf([
  chapterOf('c1', 1, 'Cells', [
    page('p1', 1, [text('t1'), quiz('q1')]),
    page('p2', 2, [quiz('q2'), quiz('q3')]),
  ]),
  chapterOf('c2', 2, 'Plants', [page('p3', 1, [text('t3')])]),
]);
const pages = allPages(book);

describe('reader pager', () => {
  it('flattens the chapters in reading order with their chapter', () => {
    expect(pages.map((ref) => `${ref.chapter.id}/${ref.page.id}`)).toEqual([
      'c1/p1',
      'c1/p2',
      'c2/p3',
    ]);
    expect(allPages(null)).toEqual([]);
  });

  it('steps to the previous and next page, and stops at both ends', () => {
    expect(neighbourPage(pages, 'p2', -1)?.page.id).toBe('p1');
    expect(neighbourPage(pages, 'p2', 1)?.page.id).toBe('p3');
    expect(neighbourPage(pages, 'p1', -1)).toBeNull();
    expect(neighbourPage(pages, 'p3', 1)).toBeNull();
    expect(neighbourPage(pages, 'elsewhere', 1)).toBeNull();
  });

  it('opens the requested page, else the stored one, else the first', () => {
    expect(startPageId(pages, 'p2', 'p3')).toBe('p2');
    expect(startPageId(pages, null, 'p3')).toBe('p3');
    expect(startPageId(pages, '', 'p3')).toBe('p3');
    expect(startPageId(pages, null, null)).toBe('p1');
    // A page of another book (requested or stored) opens the first page.
    expect(startPageId(pages, 'other-book-page', 'p3')).toBe('p1');
    expect(startPageId(pages, null, 'gone')).toBe('p1');
    expect(startPageId([], 'p1', 'p1')).toBe('');
  });

  it('keeps the last page under the key of the Part', () => {
    expect(lastPageKey('b1')).toBe('lumetra.reader.last.b1');
  });

  it('knows which pages end their chapter', () => {
    expect(pages.map(endsChapter)).toEqual([false, true, true]);
  });
});

describe('reader progress', () => {
  const record = (componentId: string, correct: boolean, at: string, index?: number) =>
    ({
      componentId,
      correct,
      at,
      bookId: 'b1',
      chosen: index === undefined ? undefined : { index },
    }) satisfies AnswerRecord;

  it('starts from the later of two answers, with its choice when one was kept', () => {
    const stored = storedAnswers(
      latestAnswers([
        record('q1', false, '2026-03-01T10:00:00Z', 1),
        record('q1', true, '2026-03-02T10:00:00Z', 0),
        record('q2', false, '2026-03-01T10:00:00Z'),
      ]),
    );
    expect([...stored.choices]).toEqual([['q1', 0]]);
    expect([...stored.results]).toEqual([
      ['q1', true],
      ['q2', false],
    ]);
  });

  it('counts answered, correct and wrong over the question ids', () => {
    const results = new Map([
      ['q1', true],
      ['q2', false],
      ['other', true],
    ]);
    const tallied = tally(['q1', 'q2', 'q3'], results);
    expect(tallied).toEqual({ total: 3, answered: 2, correct: 1, wrong: 1 });
    expect(progressPercent(tallied)).toBe(67);
    expect(progressPercent(tally([], results))).toBe(0);
  });

  it('marks a page done only when it has questions and all are answered', () => {
    const results = new Map([['q2', true]]);
    expect(pageDone(pages[1].page, isQuiz, results)).toBe(false);
    results.set('q3', false);
    expect(pageDone(pages[1].page, isQuiz, results)).toBe(true);
    expect(pageDone(pages[2].page, isQuiz, results)).toBe(false);
  });

  it('sums a chapter up at its end', () => {
    const ids = chapterQuestionIds(book.chapters[0], isQuiz);
    expect(ids).toEqual(['q1', 'q2', 'q3']);
    expect(chapterEnd(tally(ids, new Map([['q1', true]])))).toBe('open');
    expect(
      chapterEnd(
        tally(
          ids,
          new Map([
            ['q1', true],
            ['q2', false],
          ]),
        ),
      ),
    ).toBe('wrong');
    expect(chapterEnd(tally(ids, new Map(ids.map((id) => [id, true]))))).toBe('clean');
    expect(chapterEnd(tally(chapterQuestionIds(book.chapters[1], isQuiz), new Map()))).toBeNull();
  });
});

describe('reader bookmarks, context and blocks', () => {
  const mark = (id: string, pageId: string): Bookmark => ({
    id,
    bookId: 'b1',
    pageId,
    createdAt: '',
  });

  it('finds the page bookmark and replaces an entry for the same page', () => {
    const list = [mark('m1', 'p1'), mark('m2', 'p2')];
    expect(bookmarkOf(list, 'p2')?.id).toBe('m2');
    expect(bookmarkOf(list, 'p3')).toBeUndefined();
    expect(withBookmark(list, mark('m3', 'p1')).map((entry) => entry.id)).toEqual(['m2', 'm3']);
  });

  it('tells the tutor the book, the page and its plain text, cut to length', () => {
    expect(
      pageContext('Biology', 'Cells', [
        '<h3>Cell\n walls</h3><p>are  <em>stiff</em></p>',
        '<p>x</p>',
      ]),
    ).toBe('Biology — Cells. Cell walls are stiff x');
    expect(pageContext('B', 'P', ['<p>' + 'a'.repeat(5000) + '</p>'])).toHaveLength(CONTEXT_LENGTH);
  });

  it('classifies every block kind', () => {
    const kinds = [
      text('a'),
      { id: 'i', kind: 'image', payload: {} },
      { id: 'c', kind: 'callout', payload: {} },
      { id: 'a', kind: 'audio', payload: {} },
      { id: 'v', kind: 'video', payload: {} },
      { id: 'd', kind: 'divider', payload: {} },
      quiz('q'),
      { id: 'x', kind: 'flashcards', payload: {} },
    ].map((component) => blockKind(component, isQuiz));
    expect(kinds).toEqual([
      'rich-text',
      'image',
      'callout',
      'audio',
      'video',
      'divider',
      'quiz',
      'unsupported',
    ]);
    // A question that is not a question (fewer than two choices) is unsupported.
    expect(blockKind(quiz('q'), () => false)).toBe('unsupported');
    expect(
      ['tip', 'success', 'warning', 'warn', 'info', 3].map((tone) => calloutTone(tone)),
    ).toEqual(['tip', 'tip', 'warning', 'warning', 'neutral', 'neutral']);
  });

  it.each([
    ['its body', { tone: 'tip', title: 'T', body: { en: 'Body', tr: 'Gövde' } }, 'Body'],
    [
      'the payload as a multilingual text',
      { tone: 'warn', tr: 'Dikkat', en: 'Careful' },
      'Careful',
    ],
    ['a language other than the current one', { tone: 'info', title: 'T', tr: 'Dikkat' }, 'Dikkat'],
    ['a text property', { text: { en: 'Plain' } }, 'Plain'],
    ['nothing when there is no text at all', { tone: 'tip', title: 'T' }, ''],
  ])('reads a callout body from %s', (_, payload, body) => {
    const read = (value: unknown) => resolveText(value, (field) => pickText(field, 'en'));
    expect(calloutBody(payload, read)).toBe(body);
  });
});

/** Payloads that would run script if they reached the page unsanitised. */
const HOSTILE = [
  '<p>Safe <strong>text</strong></p>',
  '<script>window.__pwned = "script"</script>',
  '<img src="x" onerror="window.__pwned = \'onerror\'">',
  '<a href="javascript:window.__pwned=\'link\'">click</a>',
  '<a href="JaVaScRiPt&colon;window.__pwned=1">entity</a>',
  '<svg onload="window.__pwned=\'svg\'"><script>window.__pwned="svg-script"</script></svg>',
  '<svg><a xlink:href="javascript:alert(1)"><text>svg link</text></a></svg>',
  '<iframe src="javascript:alert(1)"></iframe>',
  '<p onclick="window.__pwned=\'click\'" style="background:url(javascript:alert(1))">p</p>',
  '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>',
].join('\n');

@NgComponent({
  selector: 'lmt-hostile-host',
  template: `<div class="rich" [innerHTML]="html()"></div>`,
})
class HostileHostComponent {
  readonly html = signal(HOSTILE);
}

describe('reader HTML sanitising', () => {
  afterEach(() => {
    delete (window as unknown as Record<string, unknown>)['__pwned'];
  });

  function unsafeParts(root: ParentNode): string[] {
    const found: string[] = [];
    for (const element of Array.from(root.querySelectorAll('*'))) {
      const tag = element.tagName.toLowerCase();
      if (['script', 'svg', 'iframe', 'math', 'style', 'object', 'embed'].includes(tag)) {
        found.push(tag);
      }
      for (const attribute of Array.from(element.attributes)) {
        if (/^on/i.test(attribute.name)) found.push(`${tag}[${attribute.name}]`);
        if (attribute.name === 'style') found.push(`${tag}[style]`);
        if (/^\s*javascript:/i.test(attribute.value)) found.push(`${tag}[${attribute.name}]`);
      }
    }
    return found;
  }

  it('strips scripts, event handlers, javascript: URLs and SVG from the text', () => {
    const sanitizer = TestBed.inject(DomSanitizer);
    const clean = sanitizer.sanitize(SecurityContext.HTML, HOSTILE) ?? '';
    const holder = document.createElement('template');
    holder.innerHTML = clean;
    expect(unsafeParts(holder.content)).toEqual([]);
    expect(clean).not.toMatch(
      /<script|onerror|onload|onclick|<svg|<iframe|(?<!unsafe:)javascript:/i,
    );
    expect(clean).toContain('<p>Safe <strong>text</strong></p>');
  });

  it('renders through [innerHTML] with nothing executing and nothing unsafe in the page', async () => {
    const fixture = TestBed.createComponent(HostileHostComponent);
    fixture.detectChanges();
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    expect(unsafeParts(root)).toEqual([]);
    for (const link of Array.from(root.querySelectorAll('a'))) link.click();
    for (const element of Array.from(root.querySelectorAll('*'))) {
      element.dispatchEvent(new Event('error'));
      element.dispatchEvent(new Event('load'));
    }
    expect((window as unknown as Record<string, unknown>)['__pwned']).toBeUndefined();
    expect(root.textContent).toContain('Safe text');
  });
});
