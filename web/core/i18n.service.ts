import { DOCUMENT, Injectable, inject, signal } from '@angular/core';

import { FETCH, LOCAL_STORAGE, readStorage, writeStorage } from './browser-globals';
import {
  DEFAULT_LANG,
  Dictionary,
  LANGUAGES,
  MultilingualText,
  fillPlaceholders,
  resolveText,
  findLanguage,
  languageDir,
  lookup,
  pickText,
  toDictionary,
} from './languages';

export const LANG_KEY = 'lumetra.lang.v1';

/**
 * The current language and its texts. Files are fetched on first use (English
 * and the stored language at start-up); a missing or broken file leaves its
 * texts to the English fallback.
 */
@Injectable({ providedIn: 'root' })
export class I18nService {
  private readonly document = inject(DOCUMENT);
  private readonly fetchFn = inject(FETCH);
  private readonly storage = inject(LOCAL_STORAGE);

  private readonly langState = signal(this.storedLang());
  private readonly dictionaries = signal<Readonly<Record<string, Dictionary>>>({});
  private readonly requested = new Set<string>();

  readonly lang = this.langState.asReadonly();
  readonly supported = LANGUAGES;

  /** Runs before the first render: loads English and the current language, then applies it. */
  async bootstrap(): Promise<void> {
    const lang = this.langState();
    await Promise.all([this.load(DEFAULT_LANG), this.load(lang)]);
    this.applyToDocument(lang);
  }

  async setLang(code: string): Promise<void> {
    if (!findLanguage(code)) return;
    await this.load(code);
    this.langState.set(code);
    writeStorage(this.storage, LANG_KEY, code);
    this.applyToDocument(code);
  }

  /**
   * The text of a key with its placeholders filled. A counted text takes the
   * plural form for the `count` parameter, else for `n` (see `pluralCount`).
   */
  t(key: string, params?: Readonly<Record<string, unknown>>): string {
    return fillPlaceholders(lookup(this.dictionaries(), this.langState(), key, params), params);
  }

  pick(field: MultilingualText | null | undefined, fallback = ''): string {
    return pickText(field, this.langState(), fallback);
  }

  /** One display string for any text value of the backend (see `resolveText`), in the current language. */
  text(value: unknown): string {
    return resolveText(value, (field) => this.pick(field));
  }

  /** Fetches a language file once per run; later calls return at once, even while it loads. */
  private async load(code: string): Promise<void> {
    if (this.requested.has(code)) return;
    this.requested.add(code);
    let dictionary: Dictionary = {};
    try {
      const response = await this.fetchFn(`i18n/${code}.json`, { cache: 'reload' });
      if (response.ok) dictionary = toDictionary(await response.json());
    } catch {
      // Falls back to English for this run.
    }
    this.dictionaries.update((loaded) => ({ ...loaded, [code]: dictionary }));
  }

  private applyToDocument(code: string): void {
    const root = this.document.documentElement;
    root.setAttribute('lang', code);
    root.setAttribute('dir', languageDir(code));
  }

  private storedLang(): string {
    const stored = readStorage(this.storage, LANG_KEY);
    return stored && findLanguage(stored) ? stored : DEFAULT_LANG;
  }
}
