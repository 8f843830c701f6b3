/** The client's languages, their writing directions and the pure lookup rules. */
import { isRecord } from './backend';

export interface Language {
  code: string;
  name: string;
  nativeName: string;
  dir: 'ltr' | 'rtl';
}

export const LANGUAGES: readonly Language[] = [
  { code: 'en', name: 'English', nativeName: 'English', dir: 'ltr' },
  { code: 'zh', name: 'Chinese', nativeName: '中文', dir: 'ltr' },
  { code: 'es', name: 'Spanish', nativeName: 'Español', dir: 'ltr' },
  { code: 'hi', name: 'Hindi', nativeName: 'हिन्दी', dir: 'ltr' },
  { code: 'ar', name: 'Arabic', nativeName: 'العربية', dir: 'rtl' },
  { code: 'fr', name: 'French', nativeName: 'Français', dir: 'ltr' },
  { code: 'bn', name: 'Bengali', nativeName: 'বাংলা', dir: 'ltr' },
  { code: 'pt', name: 'Portuguese', nativeName: 'Português', dir: 'ltr' },
  { code: 'ru', name: 'Russian', nativeName: 'Русский', dir: 'ltr' },
  { code: 'ur', name: 'Urdu', nativeName: 'اردو', dir: 'rtl' },
  { code: 'id', name: 'Indonesian', nativeName: 'Bahasa Indonesia', dir: 'ltr' },
  { code: 'de', name: 'German', nativeName: 'Deutsch', dir: 'ltr' },
  { code: 'nl', name: 'Dutch', nativeName: 'Nederlands', dir: 'ltr' },
  { code: 'ja', name: 'Japanese', nativeName: '日本語', dir: 'ltr' },
  { code: 'sw', name: 'Swahili', nativeName: 'Kiswahili', dir: 'ltr' },
  { code: 'mr', name: 'Marathi', nativeName: 'मराठी', dir: 'ltr' },
  { code: 'tr', name: 'Turkish', nativeName: 'Türkçe', dir: 'ltr' },
  { code: 'vi', name: 'Vietnamese', nativeName: 'Tiếng Việt', dir: 'ltr' },
  { code: 'ko', name: 'Korean', nativeName: '한국어', dir: 'ltr' },
  { code: 'ta', name: 'Tamil', nativeName: 'தமிழ்', dir: 'ltr' },
  { code: 'it', name: 'Italian', nativeName: 'Italiano', dir: 'ltr' },
];

/** The start-up language and the fallback of every lookup. */
export const DEFAULT_LANG = 'en';

/** The plural categories a counted text may name (CLDR's, as `Intl.PluralRules` reports them). */
export const PLURAL_CATEGORIES: readonly Intl.LDMLPluralRule[] = [
  'zero',
  'one',
  'two',
  'few',
  'many',
  'other',
];

/**
 * A counted text: one form per plural category of its language, `other`
 * always present as the form for every category the language file leaves out.
 */
export type PluralForms = Readonly<Partial<Record<Intl.LDMLPluralRule, string>>> & {
  readonly other: string;
};

/** One entry of a language file: a text, or the forms of a counted text. */
export type Entry = string | PluralForms;

/** One language file: a flat map from dotted key to entry. */
export type Dictionary = Readonly<Record<string, Entry>>;

/** Text that arrives from the backend in several languages, or as one plain string. */
export type MultilingualText = string | Readonly<Record<string, string | null | undefined>>;

export function findLanguage(code: string): Language | undefined {
  return LANGUAGES.find((language) => language.code === code);
}

export function languageDir(code: string): 'ltr' | 'rtl' {
  return findLanguage(code)?.dir ?? 'ltr';
}

/** Whether a value is a counted text: an object of texts by plural category, `other` among them. */
export function isPluralForms(value: unknown): value is PluralForms {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const entries = Object.entries(value);
  return (
    typeof (value as { other?: unknown }).other === 'string' &&
    entries.every(
      ([category, text]) =>
        PLURAL_CATEGORIES.includes(category as Intl.LDMLPluralRule) && typeof text === 'string',
    )
  );
}

/** The language file's content as a dictionary; entries that are neither text nor plural forms are dropped. */
export function toDictionary(data: unknown): Dictionary {
  if (typeof data !== 'object' || data === null || Array.isArray(data)) return {};
  return Object.fromEntries(
    Object.entries(data).filter(
      (entry): entry is [string, Entry] => typeof entry[1] === 'string' || isPluralForms(entry[1]),
    ),
  );
}

const pluralRules = new Map<string, Intl.PluralRules>();

/** The plural category of a number in a language, e.g. `few` for 3 in Arabic. */
export function pluralCategory(lang: string, count: number): Intl.LDMLPluralRule {
  let rules = pluralRules.get(lang);
  if (!rules) {
    rules = new Intl.PluralRules(lang);
    pluralRules.set(lang, rules);
  }
  return rules.select(count);
}

/**
 * The number that chooses a counted text's form: the `count` parameter, else
 * `n`. A text whose placeholders count something else (`{{done}} of {{total}}
 * questions`) is given `count` beside them.
 */
export function pluralCount(params?: Readonly<Record<string, unknown>>): number | undefined {
  const value = params?.['count'] ?? params?.['n'];
  const count = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof count === 'number' && Number.isFinite(count) ? count : undefined;
}

/**
 * The text of an entry for its language: a plain text as it is; of plural
 * forms, the one for the count's category, falling back to `other` (also
 * when no count is given).
 */
export function entryText(
  entry: Entry,
  lang: string,
  params?: Readonly<Record<string, unknown>>,
): string {
  if (typeof entry === 'string') return entry;
  const count = pluralCount(params);
  if (count === undefined) return entry.other;
  return entry[pluralCategory(lang, count)] ?? entry.other;
}

/**
 * Fills `{{name}}` placeholders (blanks allowed inside the braces). Parameters
 * without a placeholder are ignored; placeholders without a parameter stay.
 */
export function fillPlaceholders(text: string, params?: Readonly<Record<string, unknown>>): string {
  if (!params) return text;
  let result = text;
  for (const [name, value] of Object.entries(params)) {
    const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    result = result.replace(new RegExp(`\\{\\{\\s*${escaped}\\s*\\}\\}`, 'g'), () => String(value));
  }
  return result;
}

/**
 * The text for a key: the language's entry, else the English one, else the key
 * itself. A counted text takes its form by the plural rules of the language
 * it is written in, so an English fallback reads as English. In a
 * right-to-left language the English fallback is isolated (FSI … PDI), so that
 * its punctuation stays at its own end ("Correct!", not "!Correct").
 */
export function lookup(
  dictionaries: Readonly<Record<string, Dictionary>>,
  lang: string,
  key: string,
  params?: Readonly<Record<string, unknown>>,
): string {
  const own = dictionaries[lang]?.[key];
  if (own !== undefined) return entryText(own, lang, params);
  const fallback = dictionaries[DEFAULT_LANG]?.[key];
  if (fallback === undefined) return key;
  const text = entryText(fallback, DEFAULT_LANG, params);
  return languageDir(lang) === 'rtl' ? `\u2068${text}\u2069` : text;
}

/**
 * The text of a multilingual value for a language: that language's entry,
 * then English, then Turkish, then the first entry, then the fallback. An
 * empty string counts as present.
 */
export function pickText(
  field: MultilingualText | null | undefined,
  lang: string,
  fallback = '',
): string {
  if (field === null || field === undefined || field === '') return fallback;
  if (typeof field === 'string') return field;
  const first = Object.values(field).find((value) => value !== null && value !== undefined);
  for (const candidate of [field[lang], field[DEFAULT_LANG], field['tr'], first]) {
    if (candidate !== null && candidate !== undefined) return String(candidate);
  }
  return fallback;
}

/** A multilingual value: a string, or an object of its string entries; anything else is empty. */
export function mapMultilingual(value: unknown): MultilingualText {
  if (typeof value === 'string') return value;
  if (!isRecord(value)) return '';
  return Object.fromEntries(
    Object.entries(value).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );
}

/** Picks the current language's entry of a multilingual object. */
export type Picker = (value: MultilingualText) => string;

/**
 * One display string for a text value: null or absent is empty, a string is
 * itself, an object with a `text` property is that property resolved, and any
 * other object is picked in the current language.
 */
export function resolveText(value: unknown, pick: Picker): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (isRecord(value)) {
    if ('text' in value) return resolveText(value['text'], pick);
    return pick(value as MultilingualText);
  }
  return String(value);
}
