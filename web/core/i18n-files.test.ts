import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { Entry, LANGUAGES } from './languages';

/**
 * Checks the language files against each other and against the keys that the
 * client's templates and services use. Runs with the web folder as working
 * directory.
 */

const I18N_DIR = 'public/i18n';
/** The folders whose templates and services use keys; a subsystem joins when it arrives. */
const SOURCE_DIRS = [
  'core',
  'study',
  'account',
  'teacher',
  'live-quiz',
  'publisher',
  'family',
  'comms',
  'store',
];
/** Families of the publishing studio, which Dutch may leave to English. */
const STUDIO_FAMILIES = [
  'pub',
  'editor',
  'builder',
  'curriculum',
  'questionBank',
  'analytics',
  'aiCockpit',
  'licenses',
  'grants',
  'publisher',
];
const FULL_LANGUAGES = ['en', 'tr', 'nl'];
/**
 * Keys whose text is rightly the same as the English one: the product's name, sample
 * inputs (titles in their own language, addresses, the paste format whose role words are
 * codes) and texts of symbols only everywhere, and words a language shares with English
 * (OK, Tutor, Status…).
 */
const SAME_AS_ENGLISH: Readonly<Record<string, readonly string[]>> = {
  '*': [
    'app.title',
    'wizard.titleEnPh',
    'wizard.titleNlPh',
    'wizard.titleTrPh',
    'audioStudio.log.failed',
    'family.childEmailPh',
    'grants.emailsPh',
    'branding.logoPh',
    'branding.heroPh',
    'people.follows',
    'people.linesPh',
    'account.otpUri',
    'liveQuiz.codePh',
  ],
  de: [
    'misc.optional',
    'nav.coaching',
    'nav.lobby',
    'title.download',
    'shortcuts.navigation',
    'pwa.ok',
    'badges.level5.name',
    'badges.level10.name',
    'tutor.title',
    'teacher.grades.status',
    'market.factVersion',
    'aiCockpit.colTokens',
    'audioStudio.optional',
    'settings.avatar.giraffe',
    'editor.kind.text',
    'editor.kind.audio',
    'editor.kind.other',
    'editor.text',
    'editor.tone.info',
    'editor.status',
    'family.state',
    'weeklyReport.back',
    'branding.layout.minimal',
    'people.name',
    'people.status',
  ],
  es: [
    'misc.no',
    'shortcuts.general',
    'tutor.title',
    'student.lobby.min',
    'aiCockpit.colTokens',
    'account.no',
    'editor.kind.audio',
  ],
  fr: [
    'shell.menu',
    'nav.classes',
    'nav.messages',
    'nav.coaching',
    'nav.badges',
    'role.parent',
    'notif.perm.title',
    'shortcuts.navigation',
    'pwa.ok',
    'quiz.question',
    'reader.page',
    'reader.pageOf',
    'reader.note',
    'student.lobby.min',
    'profile.notes',
    'profile.badges',
    'notes.page',
    'notes.count',
    'liveQuiz.questionText',
    'liveQuiz.histQuestions',
    'liveQuiz.points',
    'market.pages',
    'market.factPages',
    'market.factVersion',
    'wizard.pagesN',
    'wizard.questionsN',
    'audioStudio.pageN',
    'settings.color.accent',
    'account.push',
    'search.kind.page',
    'search.kind.question',
    'curriculum.pages',
    'editor.kind.mcq',
    'editor.kind.image',
    'editor.kind.audio',
    'editor.newPage',
    'editor.tone',
    'editor.tone.info',
    'pub.qbank.col.page',
    'weeklyReport.minutes',
    'calendar.date',
    'calendar.type',
    'licenses.statSchools',
    'people.actions',
  ],
  id: [
    'shell.menu',
    'login.email',
    'badges.level5.name',
    'badges.level10.name',
    'tutor.title',
    'student.lobby.level',
    'student.lobby.totalXp',
    'teacher.grades.status',
    'publicPublisher.contactCta',
    'aiCockpit.colModel',
    'editor.kind.audio',
    'editor.file',
    'editor.status',
    'family.state',
    'people.email',
    'people.status',
  ],
  it: [
    'shell.menu',
    'login.email',
    'login.password',
    'misc.no',
    'nav.coaching',
    'title.download',
    'shortcuts.home',
    'pwa.ok',
    'tutor.title',
    'student.lobby.min',
    'market.privacy',
    'settings.privacy',
    'account.password',
    'account.no',
    'editor.kind.audio',
    'editor.file',
    'people.email',
  ],
  ja: ['pwa.ok'],
  pt: [
    'nav.coaching',
    'pwa.ok',
    'tutor.title',
    'student.lobby.min',
    'aiCockpit.colTokens',
    'shell.menu',
  ],
  vi: ['login.email', 'people.email', 'shell.menu'],
};

const KEY = String.raw`[A-Za-z][\w-]*(?:\.[\w-]+)+`;
const USAGES = [
  // {{ 'nav.lobby' | t }} and ('nav.lobby' | t: {...})
  new RegExp(String.raw`(['"])(${KEY})\1\s*\|\s*t\b`, 'g'),
  // i18n.t('nav.lobby'), t("nav.lobby", …)
  new RegExp(String.raw`\bt\(\s*(['"])(${KEY})\1`, 'g'),
  // { labelKey: 'nav.lobby' }, titleKey: 'title.login'
  new RegExp(String.raw`\b\w*Key\s*:\s*(['"])(${KEY})\1`, 'g'),
];

/** The templates and services below `dir`; throws when the folder is missing. */
function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.(ts|html)$/.test(name) && !/\.test\.ts$/.test(name) ? [path] : [];
  });
}

function usedKeys(): Map<string, string> {
  const used = new Map<string, string>();
  for (const file of SOURCE_DIRS.flatMap(sourceFiles)) {
    const text = readFileSync(file, 'utf8');
    for (const pattern of USAGES) {
      for (const match of text.matchAll(pattern)) {
        if (!match[2].startsWith('lumetra.')) used.set(match[2], file);
      }
    }
  }
  return used;
}

const placeholders = (text: string) =>
  [...text.matchAll(/\{\{\s*([^}\s]+)\s*\}\}/g)].map((match) => match[1]).sort();
/** The texts of an entry: a plain text, or every form of a counted one. */
const forms = (entry: Entry): [string, string][] =>
  typeof entry === 'string' ? [['', entry]] : Object.entries(entry as Record<string, string>);
/** The text that carries every placeholder: a plain text, or a counted text's `other` form. */
const fullText = (entry: Entry) => (typeof entry === 'string' ? entry : entry.other);
const family = (key: string) => key.split('.')[0];

const raw = new Map(
  LANGUAGES.map((language) => {
    try {
      return [language.code, readFileSync(join(I18N_DIR, `${language.code}.json`), 'utf8')];
    } catch {
      return [language.code, null];
    }
  }),
);
const parsed = new Map<string, Record<string, unknown>>();
for (const [code, text] of raw) {
  try {
    if (text !== null) parsed.set(code, JSON.parse(text));
  } catch {
    // Reported by the validity test below.
  }
}
const files = new Map(
  [...parsed].map(([code, data]) => [code, data as Record<string, Entry>] as const),
);
const english = files.get('en') ?? {};

describe('language files', () => {
  it('are checked against source folders that all exist', () => {
    const missing = SOURCE_DIRS.filter((dir) => !existsSync(dir) || !statSync(dir).isDirectory());
    expect(missing).toEqual([]);
  });

  it('exist for every language and hold flat JSON objects of texts or counted texts', () => {
    const faults: string[] = [];
    for (const [code, text] of raw) {
      const data = parsed.get(code);
      if (text === null) faults.push(`${code}: missing`);
      else if (!data) faults.push(`${code}: not valid JSON`);
      else if (typeof data !== 'object' || Array.isArray(data))
        faults.push(`${code}: not an object`);
      else {
        for (const [key, value] of Object.entries(data)) {
          const counted = typeof value === 'object' && value !== null && !Array.isArray(value);
          if (typeof value !== 'string' && !counted) faults.push(`${code}: ${key} is not a text`);
        }
      }
    }
    expect(faults).toEqual([]);
  });

  it('are the only files in the folder', () => {
    const expected = LANGUAGES.map((language) => `${language.code}.json`).sort();
    expect(readdirSync(I18N_DIR).sort()).toEqual(expected);
  });

  it('hold in English every key that a template or service uses', () => {
    const missing = [...usedKeys()]
      .filter(([key]) => !(key in english))
      .map(([key, file]) => `${key} (${file})`);
    expect(missing).toEqual([]);
  });

  it('hold no key that English lacks', () => {
    const extra = [...files].flatMap(([code, data]) =>
      Object.keys(data)
        .filter((key) => !(key in english))
        .map((key) => `${code}: ${key}`),
    );
    expect(extra).toEqual([]);
  });

  it('keep exactly the placeholders of the English text, which a counted form may leave out', () => {
    const faults = [...files].flatMap(([code, data]) =>
      Object.entries(data)
        .filter(([key]) => key in english)
        .flatMap(([key, entry]) => {
          const expected = placeholders(fullText(english[key]));
          const full = fullText(entry);
          const found = placeholders(full ?? '').join() !== expected.join() ? [full] : [];
          for (const [, text] of forms(entry)) {
            if (placeholders(text).some((name) => !expected.includes(name))) found.push(text);
          }
          return found.map((text) => `${code}: ${key} = ${text}`);
        }),
    );
    expect(faults).toEqual([]);
  });

  it('give counted texts an `other` form and only the plural categories of their language', () => {
    const faults = [...files].flatMap(([code, data]) => {
      const categories: string[] = new Intl.PluralRules(code).resolvedOptions().pluralCategories;
      return Object.entries(data)
        .filter(([, entry]) => typeof entry !== 'string')
        .flatMap(([key, entry]) => {
          const counted = entry as Readonly<Record<string, unknown>>;
          const found = Object.keys(counted)
            .filter((category) => !categories.includes(category))
            .map((category) => `${code}: ${key} has a \`${category}\` form`);
          if (typeof counted['other'] !== 'string') found.push(`${code}: ${key} lacks \`other\``);
          for (const [category, text] of Object.entries(counted)) {
            if (typeof text !== 'string') found.push(`${code}: ${key}.${category} is not a text`);
          }
          return found;
        });
    });
    expect(faults).toEqual([]);
  });

  it('are complete in Turkish, and in Dutch apart from the publishing studio', () => {
    const missing = FULL_LANGUAGES.flatMap((code) =>
      Object.keys(english)
        .filter((key) => !(key in (files.get(code) ?? {})))
        .filter((key) => code !== 'nl' || !STUDIO_FAMILIES.includes(family(key)))
        .map((key) => `${code}: ${key}`),
    );
    expect(missing).toEqual([]);
  });

  it('share one key set in every other language, translated rather than copied', () => {
    const others = [...files].filter(([code]) => !FULL_LANGUAGES.includes(code));
    const sharedKeys = Object.keys(files.get('es') ?? {}).sort();
    const faults = others.flatMap(([code, data]) => {
      const keys = Object.keys(data).sort();
      const found: string[] = [];
      if (keys.join() !== sharedKeys.join()) found.push(`${code}: key set differs from es`);
      const allowed = [...SAME_AS_ENGLISH['*'], ...(SAME_AS_ENGLISH[code] ?? [])];
      const copied = keys.filter(
        (key) =>
          !allowed.includes(key) && JSON.stringify(data[key]) === JSON.stringify(english[key]),
      );
      if (copied.length) found.push(`${code}: English left in ${copied.join(', ')}`);
      return found;
    });
    expect(faults).toEqual([]);
    expect(sharedKeys.length).toBeGreaterThan(0);
  });
});
