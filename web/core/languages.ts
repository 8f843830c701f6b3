/** The client's languages, their writing directions and the pure lookup rules. */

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

/** One language file: a flat map from dotted key to text. */
export type Dictionary = Readonly<Record<string, string>>;

/** Text that arrives from the backend in several languages, or as one plain string. */
export type MultilingualText = string | Readonly<Record<string, string | null | undefined>>;

export function findLanguage(code: string): Language | undefined {
  return LANGUAGES.find((language) => language.code === code);
}

export function languageDir(code: string): 'ltr' | 'rtl' {
  return findLanguage(code)?.dir ?? 'ltr';
}

/** The language file's content as a dictionary; anything that is not a flat text map is dropped. */
export function toDictionary(data: unknown): Dictionary {
  if (typeof data !== 'object' || data === null || Array.isArray(data)) return {};
  return Object.fromEntries(
    Object.entries(data).filter((entry): entry is [string, string] => typeof entry[1] === 'string'),
  );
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

/** The text for a key: the language's entry, else the English one, else the key itself. */
export function lookup(
  dictionaries: Readonly<Record<string, Dictionary>>,
  lang: string,
  key: string,
): string {
  return dictionaries[lang]?.[key] ?? dictionaries[DEFAULT_LANG]?.[key] ?? key;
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
