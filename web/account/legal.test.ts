import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { FETCH, LOCAL_STORAGE } from '../core/browser-globals';
import { I18nService } from '../core/i18n.service';
import { MemoryStorage, textResponse } from '../core/testing';
import { LegalLanguage, legalDocument, legalLanguage } from './legal-documents';
import LegalPage from './legal.page';

const SLUGS = ['privacy', 'terms', 'cookies', 'imprint'];
const LANGUAGES: LegalLanguage[] = ['tr', 'en', 'nl'];

describe('legal document set', () => {
  it('holds four documents in each of three languages, all revised 2026-10-14, in the same shape', () => {
    for (const slug of SLUGS) {
      const shapes = LANGUAGES.map((lang) => {
        const doc = legalDocument(lang, slug);
        expect(doc?.updated, `${lang}/${slug}`).toBe('2026-10-14');
        expect(doc!.sections.every((s) => s.body.length > 0)).toBe(true);
        return doc!.sections.length;
      });
      expect(new Set(shapes).size, slug).toBe(1);
    }
  });

  it('carries the English titles and section headings', () => {
    const heads = (slug: string) => legalDocument('en', slug)!.sections.map((s) => s.h);
    expect(legalDocument('en', 'cookies')!.title).toBe(
      'Cookie Policy (Dutch Cookiewet, Art. 11.7a)',
    );
    expect(heads('privacy')).toEqual([
      '1. Controller',
      '2. Categories of Data',
      '3. Legal Bases',
      '4. Retention',
      '5. Sub-processors',
      '6. Your Rights',
      '7. Security',
    ]);
    expect(heads('imprint')).toEqual(['Company', 'Jurisdiction', '⚠ Draft Notice']);
    expect(LANGUAGES.map((lang) => legalDocument(lang, 'imprint')!.title)).toEqual([
      'Imprint / Künye',
      'Imprint',
      'Impressum',
    ]);
  });

  it('reads Turkish and Dutch in their own language and everything else in English', () => {
    expect(['tr', 'nl', 'en', 'de', 'ar'].map(legalLanguage)).toEqual([
      'tr',
      'nl',
      'en',
      'en',
      'en',
    ]);
    expect(legalDocument('en', 'unknown')).toBeNull();
    expect(legalDocument('en', 'toString')).toBeNull();
  });
});

describe('legal page', () => {
  async function render(slug: string) {
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]),
        { provide: FETCH, useValue: async () => textResponse(404) },
        { provide: LOCAL_STORAGE, useValue: new MemoryStorage() },
      ],
    });
    const fixture = TestBed.createComponent(LegalPage);
    fixture.componentRef.setInput('slug', slug);
    await fixture.whenStable();
    const root: HTMLElement = fixture.nativeElement;
    return { fixture, root, i18n: TestBed.inject(I18nService) };
  }

  it('re-renders in the new document language when the language changes', async () => {
    const { fixture, root, i18n } = await render('terms');
    expect(root.querySelector('h1')?.textContent).toBe('Terms of Service');
    expect(root.querySelector('.meta')?.textContent).toContain('Last updated: 2026-10-14');
    await i18n.setLang('nl');
    await fixture.whenStable();
    expect(root.querySelector('h1')?.textContent).toBe('Algemene Voorwaarden');
    expect(root.querySelector('.meta')?.textContent).toContain('Nederlands recht');
    await i18n.setLang('de');
    await fixture.whenStable();
    expect(root.querySelector('h1')?.textContent).toBe('Terms of Service');
  });

  it('shows the not-found line for an unknown slug', async () => {
    const { root } = await render('unknown');
    expect(root.querySelector('.missing')?.textContent).toContain('Not found.');
    expect(root.querySelector('.missing a')?.getAttribute('href')).toBe('/legal/privacy');
  });

  it('renders the paragraphs’ markup', async () => {
    const { root } = await render('imprint');
    expect(root.querySelector('section strong')?.textContent).toBe('Quillara Learning B.V.');
    expect(root.querySelector('section a')?.getAttribute('href')).toBe(
      'mailto:hello@quillara.example',
    );
  });
});
