import { ChangeDetectionStrategy, Component, DOCUMENT } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { FETCH, LOCAL_STORAGE } from './browser-globals';
import { I18nService, LANG_KEY } from './i18n.service';
import { LanguagePickerComponent } from './language-picker';
import { LANGUAGES, fillPlaceholders, lookup, pickText, toDictionary } from './languages';
import { PickPipe } from './pick.pipe';
import { TranslatePipe } from './t.pipe';
import { FetchCall, MemoryStorage, fakeFetch, jsonResponse, textResponse } from './testing';

const FILES: Record<string, Record<string, unknown>> = {
  en: {
    'nav.messages': 'Messages',
    'pub.common.loadFailed': 'Could not load.',
    'time.minAgo': '{{n}} min ago',
    'action.save': 'Save',
    'notes.count': { one: '{{n}} note', other: '{{n}} notes' },
  },
  sw: { 'nav.messages': 'Ujumbe' },
  ar: {
    'action.save': 'حفظ',
    'notes.count': {
      zero: 'لا ملاحظات',
      one: 'ملاحظة واحدة',
      two: 'ملاحظتان',
      other: '{{n}} ملاحظة',
    },
  },
  tr: { 'action.save': 'Kaydet' },
};

function createI18n(stored: Record<string, string> = {}) {
  const { fetch, calls } = fakeFetch((call: FetchCall) => {
    const code = /i18n\/(\w+)\.json$/.exec(call.url)?.[1] ?? '';
    return FILES[code] ? jsonResponse(200, FILES[code]) : textResponse(404, 'not found');
  });
  const local = new MemoryStorage(stored);
  TestBed.configureTestingModule({
    providers: [
      { provide: FETCH, useValue: fetch },
      { provide: LOCAL_STORAGE, useValue: local },
    ],
  });
  const root = TestBed.inject(DOCUMENT).documentElement;
  root.removeAttribute('lang');
  root.removeAttribute('dir');
  return { i18n: TestBed.inject(I18nService), calls, local, root };
}

describe('translation rules', () => {
  it.each([
    ['{{n}} min ago', { n: 5 }, '5 min ago'],
    ['{{ n }} min ago', { n: 5 }, '5 min ago'],
    ['{{n}} of {{ n }}', { n: 2 }, '2 of 2'],
    ['Hi {{name}}, {{rest}}', { name: 'Ada', other: 'x' }, 'Hi Ada, {{rest}}'],
    ['{{a.b}} stays', { a: 1 }, '{{a.b}} stays'],
  ])('fills %s', (text, params, filled) => {
    expect(fillPlaceholders(text, params)).toBe(filled);
  });

  it('looks up the language, then English, then shows the key', () => {
    const dictionaries = { en: { a: 'A', b: 'B' }, de: { a: 'Ä' } };
    expect(['a', 'b', 'no.such.key'].map((key) => lookup(dictionaries, 'de', key))).toEqual([
      'Ä',
      'B',
      'no.such.key',
    ]);
  });

  describe('counted texts', () => {
    const chapters = {
      en: { one: '{{n}} chapter', other: '{{n}} chapters' },
      ar: {
        zero: 'لا فصول',
        one: 'فصل واحد',
        two: 'فصلان',
        few: '{{n}} فصول',
        many: '{{n}} فصلًا',
        other: '{{n}} فصل',
      },
      ru: { one: '{{n}} глава', few: '{{n}} главы', many: '{{n}} глав', other: '{{n}} главы' },
    };
    const dictionaries = Object.fromEntries(
      Object.entries(chapters).map(([lang, forms]) => [lang, { 'x.chapters': forms }]),
    );

    it.each([
      ['en', 1, '1 chapter'],
      ['en', 2, '2 chapters'],
      ['en', 0, '0 chapters'],
      ['ar', 0, 'لا فصول'],
      ['ar', 1, 'فصل واحد'],
      ['ar', 2, 'فصلان'],
      ['ar', 3, '3 فصول'],
      ['ar', 11, '11 فصلًا'],
      ['ar', 100, '100 فصل'],
      ['ru', 1, '1 глава'],
      ['ru', 2, '2 главы'],
      ['ru', 5, '5 глав'],
      ['ru', 21, '21 глава'],
    ])('%s with %i reads %s', (lang, n, text) => {
      expect(fillPlaceholders(lookup(dictionaries, lang, 'x.chapters', { n }), { n })).toBe(text);
    });

    it('choose the form by `count` before `n`, and take `other` without a number', () => {
      const forms = {
        'x.answered': { one: '{{n}} of {{count}} question', other: '{{n}} of {{count}} questions' },
      };
      const dicts = { en: forms };
      const read = (params?: Record<string, unknown>) =>
        fillPlaceholders(lookup(dicts, 'en', 'x.answered', params), params);
      expect(read({ n: 1, count: 3 })).toBe('1 of 3 questions');
      expect(read({ n: 3, count: 1 })).toBe('3 of 1 question');
      expect(read({ n: '1' })).toBe('1 of {{count}} question');
      expect(read({ n: 'many' })).toBe('many of {{count}} questions');
      expect(read()).toBe('{{n}} of {{count}} questions');
    });

    it("fall back to a missing form's `other`, and read an English fallback by English rules", () => {
      const dicts = { en: { 'x.days': { one: 'in {{n}} day', other: 'in {{n}} days' } }, de: {} };
      expect(lookup({ ru: { 'x.q': { other: 'вопросов: {{n}}' } } }, 'ru', 'x.q', { n: 1 })).toBe(
        'вопросов: {{n}}',
      );
      // Arabic would pick `zero`/`few`; the English text has only one/other.
      expect(lookup(dicts, 'ar', 'x.days', { n: 1 })).toBe('\u2068in {{n}} day\u2069');
      expect(lookup(dicts, 'ar', 'x.days', { n: 3 })).toBe('\u2068in {{n}} days\u2069');
    });

    it('survive loading while other entries are dropped', () => {
      expect(
        toDictionary({
          a: 'A',
          b: { one: 'B', other: 'Bs' },
          c: { one: 'C' },
          d: { other: 'D', plenty: 'Ds' },
          e: 3,
        }),
      ).toEqual({ a: 'A', b: { one: 'B', other: 'Bs' } });
    });
  });

  it.each([
    ['the current language', { en: 'Book', de: 'Buch' }, 'Buch'],
    ['English next', { en: 'Book', tr: 'Kitap' }, 'Book'],
    ['Turkish next', { fr: 'Livre', tr: 'Kitap' }, 'Kitap'],
    ['the first entry next', { fr: 'Livre', es: 'Libro' }, 'Livre'],
    ['an empty string as present', { de: '', en: 'Book' }, ''],
    ['a plain string as it is', 'Buch', 'Buch'],
    ['the fallback for a missing field', undefined, '—'],
    ['the fallback for an empty object', {}, '—'],
  ])('pick takes %s', (_case, field, text) => {
    expect(pickText(field, 'de', '—')).toBe(text);
  });
});

describe('I18nService', () => {
  it('starts in English without a stored choice, loading only English', async () => {
    const { i18n, calls, root } = createI18n();
    await i18n.bootstrap();
    expect(i18n.lang()).toBe('en');
    expect(calls.map((call) => call.url)).toEqual(['i18n/en.json']);
    expect(calls[0].init.cache).toBe('reload');
    expect(root.getAttribute('lang')).toBe('en');
    expect(root.getAttribute('dir')).toBe('ltr');
  });

  it('applies a stored right-to-left language at bootstrap', async () => {
    const { i18n, calls, root } = createI18n({ [LANG_KEY]: 'ar' });
    await i18n.bootstrap();
    expect(calls.map((call) => call.url).sort()).toEqual(['i18n/ar.json', 'i18n/en.json']);
    expect(root.getAttribute('lang')).toBe('ar');
    expect(root.getAttribute('dir')).toBe('rtl');
    expect(i18n.t('action.save')).toBe('حفظ');
  });

  it('replaces an unknown stored language by English', async () => {
    const { i18n } = createI18n({ [LANG_KEY]: 'xx' });
    await i18n.bootstrap();
    expect(i18n.lang()).toBe('en');
  });

  it('falls back to English per key (core set translated, studio keys not)', async () => {
    const { i18n } = createI18n({ [LANG_KEY]: 'sw' });
    await i18n.bootstrap();
    expect(i18n.t('nav.messages')).toBe('Ujumbe');
    expect(i18n.t('pub.common.loadFailed')).toBe('Could not load.');
    expect(i18n.t('time.minAgo', { n: 3 })).toBe('3 min ago');
  });

  it('reads counted texts by the plural rules of the current language', async () => {
    const { i18n } = createI18n();
    await i18n.bootstrap();
    expect([1, 2].map((n) => i18n.t('notes.count', { n }))).toEqual(['1 note', '2 notes']);
    await i18n.setLang('ar');
    expect([0, 1, 2, 5].map((n) => i18n.t('notes.count', { n }))).toEqual([
      'لا ملاحظات',
      'ملاحظة واحدة',
      'ملاحظتان',
      '5 ملاحظة',
    ]);
  });

  it('switches language when its file fails, showing English texts', async () => {
    const { i18n, local, root, calls } = createI18n();
    await i18n.bootstrap();
    await i18n.setLang('ur');
    expect(i18n.lang()).toBe('ur');
    expect(root.getAttribute('dir')).toBe('rtl');
    expect(local.getItem(LANG_KEY)).toBe('ur');
    // Isolated, so that its punctuation stays at its own end in right-to-left text.
    expect(i18n.t('action.save')).toBe('\u2068Save\u2069');

    await i18n.setLang('en');
    await i18n.setLang('ur');
    expect(calls.filter((call) => call.url === 'i18n/ur.json')).toHaveLength(1);
  });

  it('ignores an unknown language', async () => {
    const { i18n, calls } = createI18n();
    await i18n.bootstrap();
    await i18n.setLang('xx');
    expect(i18n.lang()).toBe('en');
    expect(calls).toHaveLength(1);
  });
});

@Component({
  imports: [TranslatePipe, PickPipe, LanguagePickerComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<p>{{ 'action.save' | t }} · {{ title | pick }}</p>
    <lmt-language-picker />
    <span id="outside">outside</span>`,
})
class PipesHostComponent {
  readonly title = { en: 'Book', tr: 'Kitap' };
}

describe('t and pick pipes with the language picker', () => {
  it('re-render every text when a language is chosen, and the menu closes', async () => {
    const { i18n } = createI18n();
    await i18n.bootstrap();
    const fixture = TestBed.createComponent(PipesHostComponent);
    await fixture.whenStable();
    const page: HTMLElement = fixture.nativeElement;
    expect(page.querySelector('p')?.textContent).toBe('Save · Book');

    const globe = page.querySelector<HTMLButtonElement>('button.globe');
    globe?.click();
    await fixture.whenStable();
    expect(globe?.getAttribute('aria-expanded')).toBe('true');
    const entries = [...page.querySelectorAll<HTMLButtonElement>('[role="menuitemradio"]')];
    expect(entries.map((entry) => entry.lang)).toEqual(LANGUAGES.map((l) => l.code));

    entries.find((entry) => entry.lang === 'tr')?.click();
    await fixture.whenStable();
    expect(page.querySelector('p')?.textContent).toBe('Kaydet · Kitap');
    expect(page.querySelector('[role="menu"]')).toBeNull();
    expect(globe?.textContent).toContain('Türkçe');
  });

  it('closes the menu on a click elsewhere', async () => {
    const { i18n } = createI18n();
    await i18n.bootstrap();
    const fixture = TestBed.createComponent(PipesHostComponent);
    await fixture.whenStable();
    const page: HTMLElement = fixture.nativeElement;
    page.querySelector<HTMLButtonElement>('button.globe')?.click();
    await fixture.whenStable();
    expect(page.querySelector('[role="menu"]')).not.toBeNull();

    page.querySelector<HTMLElement>('#outside')?.click();
    await fixture.whenStable();
    expect(page.querySelector('[role="menu"]')).toBeNull();
  });
});
