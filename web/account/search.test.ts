import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { TIMERS } from '../core/browser-globals';
import { I18nService } from '../core/i18n.service';
import { deferred, fakeI18n } from '../core/testing';
import { SearchApi } from './search-api';
import { SearchHit, linkFor, snippetAround } from './search-rules';
import SearchPage from './search.page';
import { ManualTimers, settle } from './testing';

const hit = (over: Partial<SearchHit> = {}): SearchHit => ({
  kind: 'content',
  id: 'p1',
  title: { en: 'Rays' },
  snippet: 'light <mark>rays</mark> travel',
  bookId: 'b1',
  pageId: 'p1',
  ...over,
});

describe('search rules', () => {
  it('cuts a long snippet around the term: 60 before, 90 after', () => {
    const text = 'a'.repeat(200) + 'term' + 'b'.repeat(196);
    const s = snippetAround(text, 'TERM', 'en')!;
    expect(s.pre).toBe('…' + 'a'.repeat(60));
    expect(s.hit).toBe('term');
    expect(s.post).toBe('b'.repeat(90) + '…');
  });

  it('marks what the server matched, accents and case included', () => {
    expect(snippetAround('düzenli <mark>çalışma</mark> &amp; tekrar', 'calisma', 'tr')).toEqual({
      pre: 'düzenli ',
      hit: 'çalışma',
      post: ' & tekrar',
    });
  });

  it('shows markup as plain text and a snippet without the term unmarked', () => {
    const long = 'x'.repeat(200);
    expect(snippetAround(long, 'zz', 'en')).toEqual({
      pre: 'x'.repeat(160) + '…',
      hit: '',
      post: '',
    });
    expect(snippetAround('', 'zz', 'en')).toBeNull();
  });

  it.each([
    ['learner', hit(), '/study/book/b1', { page: 'p1' }],
    ['publisher_editor', hit({ kind: 'question' }), '/publisher/questions', {}],
    [
      'publisher_owner',
      hit({ kind: 'book', pageId: undefined }),
      '/publisher/curriculum/book/b1',
      {},
    ],
    ['teacher', hit(), null, null],
  ] as const)('links a %s to %s', (role, h, path, query) => {
    const link = linkFor(role, h);
    expect(link?.path ?? null).toBe(path);
    if (query) expect(link?.query).toEqual(query);
  });
});

function render() {
  const timers = new ManualTimers();
  const calls: { q: string; lang?: string; reply: ReturnType<typeof deferred<SearchHit[]>> }[] = [];
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: TIMERS, useValue: timers },
      {
        provide: SearchApi,
        useValue: {
          search: (q: string, _limit?: number, lang?: string) => {
            const reply = deferred<SearchHit[]>();
            calls.push({ q, lang, reply });
            return reply.promise;
          },
        },
      },
      {
        provide: AuthService,
        useValue: {
          isAuthenticated: signal(true),
          backendBacked: signal(true),
          activeRole: signal('learner'),
        },
      },
      {
        provide: I18nService,
        useValue: {
          lang: signal('en'),
          text: fakeI18n().text,
          t: (key: string, params?: object) => (params ? key + JSON.stringify(params) : key),
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(SearchPage);
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const input = el.querySelector<HTMLInputElement>('[data-testid="search-input"]')!;
  const type = (text: string) => {
    input.value = text;
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
  };
  const flush = async () => {
    await settle();
    fixture.detectChanges();
  };
  const hits = () => [...el.querySelectorAll('[data-testid="search-hit"]')];
  return { fixture, el, input, type, flush, hits, calls, timers };
}

describe('SearchPage', () => {
  it('waits for a pause and sends one request for the last text', async () => {
    const page = render();
    page.type('l');
    expect(page.timers.pending.size).toBe(0);
    expect(page.el.textContent).toContain('search.hint');
    page.type('li');
    page.type('lig');
    expect(page.timers.pending.size).toBe(1);
    expect([...page.timers.pending.values()][0]!.ms).toBe(300);
    page.timers.fireAll();
    // The interface language goes along: the snippets are cut from that language.
    expect(page.calls.map((c) => [c.q, c.lang])).toEqual([['lig', 'en']]);

    page.calls[0]!.reply.resolve([hit()]);
    await page.flush();
    expect(page.hits()).toHaveLength(1);
    expect(page.hits()[0]!.getAttribute('href')).toBe('/study/book/b1?page=p1');
    expect(page.hits()[0]!.querySelector('mark')!.textContent).toBe('rays');
  });

  it('drops an answer for a term that is no longer in the field', async () => {
    const page = render();
    page.type('ra');
    page.timers.fireAll();
    page.type('ray');
    page.timers.fireAll();
    page.calls[1]!.reply.resolve([hit({ id: 'new' }), hit({ id: 'newer' })]);
    await page.flush();
    page.calls[0]!.reply.resolve([hit({ id: 'old' })]);
    await page.flush();
    expect(page.hits()).toHaveLength(2);

    page.type('rays');
    page.timers.fireAll();
    page.calls[2]!.reply.reject({ status: 500 });
    await page.flush();
    expect(page.el.textContent).toContain('search.failed');
    expect(page.hits()).toHaveLength(0);
  });

  it('moves through the results with the arrow keys and clears with Escape', async () => {
    const page = render();
    page.type('ray');
    page.timers.fireAll();
    page.calls[0]!.reply.resolve([hit({ id: 'a' }), hit({ id: 'b' })]);
    await page.flush();
    const key = (k: string) => {
      page.input.dispatchEvent(new KeyboardEvent('keydown', { key: k }));
      page.fixture.detectChanges();
    };
    key('ArrowDown');
    key('ArrowDown');
    expect(page.input.getAttribute('aria-activedescendant')).toBe('search-hit-1');
    key('ArrowDown');
    expect(page.input.getAttribute('aria-activedescendant')).toBe('search-hit-0');
    key('Escape');
    expect(page.input.value).toBe('');
    expect(page.hits()).toHaveLength(0);
  });
});
