import { LEGAL_EN } from './legal-en';
import { LEGAL_NL } from './legal-nl';
import { LEGAL_TR } from './legal-tr';

/** One legal document of the built-in set. */
export interface LegalDocument {
  title: string;
  /** Date of the last revision, `YYYY-MM-DD`. */
  updated: string;
  /** Each paragraph is a small piece of HTML (bold, small print, links), rendered sanitised. */
  sections: readonly { h: string; body: readonly string[] }[];
}

export type LegalSlug = 'privacy' | 'terms' | 'cookies' | 'imprint';
export type LegalLanguage = 'tr' | 'en' | 'nl';
export type LegalSet = Readonly<Record<LegalSlug, LegalDocument>>;

/** The operator named in the documents' header and footer lines. */
export const OPERATOR = 'Quillara Learning B.V.';

const SETS: Readonly<Record<LegalLanguage, LegalSet>> = {
  tr: LEGAL_TR,
  en: LEGAL_EN,
  nl: LEGAL_NL,
};

/** Labels of the document header, per document language. */
export const LEGAL_LABELS: Readonly<Record<LegalLanguage, { updated: string; law: string }>> = {
  tr: { updated: 'Son güncelleme:', law: 'Hollanda hukuku' },
  en: { updated: 'Last updated:', law: 'Dutch law' },
  nl: { updated: 'Laatst bijgewerkt:', law: 'Nederlands recht' },
};

/** Documents exist in Turkish, English and Dutch; every other interface language reads English. */
export function legalLanguage(lang: string): LegalLanguage {
  return lang === 'tr' || lang === 'nl' ? lang : 'en';
}

/** The document for a slug, or null when the set has none by that name. */
export function legalDocument(language: LegalLanguage, slug: string): LegalDocument | null {
  const set = SETS[language];
  return Object.hasOwn(set, slug) ? set[slug as LegalSlug] : null;
}
