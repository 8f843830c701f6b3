/** The learner's device-local preferences: avatar, tutor character and theme preset. */
import { JsonRecord, isRecord } from './backend';

export interface LearnerPref {
  emoji: string;
  /** A CSS background drawn behind the emoji. */
  bg: string;
  tutorCharacter: string;
  /** The user's own theme preset, or null to follow the workspace's theme. */
  themePresetId: string | null;
}

export const PREFS_KEY = 'lumetra.prefs.v1';

export const DEFAULT_PREF: Readonly<LearnerPref> = {
  emoji: '\u{1F98A}',
  bg: 'linear-gradient(135deg,#d9a76e,#8f1e1e)',
  tutorCharacter: 'classic',
  themePresetId: null,
};

export interface AvatarChoice {
  emoji: string;
  bg: string;
  /** Built-in name, used where no translated one exists. */
  name: string;
}

export const AVATARS: readonly AvatarChoice[] = [
  { emoji: '\u{1F98A}', bg: 'linear-gradient(135deg,#d9a76e,#8f1e1e)', name: 'Tilki' },
  { emoji: '\u{1F989}', bg: 'linear-gradient(135deg,#1c4a8f,#0e2a5a)', name: 'Baykuş' },
  { emoji: '\u{1F422}', bg: 'linear-gradient(135deg,#13a05a,#064423)', name: 'Kaplumbağa' },
  { emoji: '\u{1F419}', bg: 'linear-gradient(135deg,#8c45b5,#4a1a62)', name: 'Ahtapot' },
  { emoji: '\u{1F992}', bg: 'linear-gradient(135deg,#e6b800,#8a6600)', name: 'Zürafa' },
  { emoji: '\u{1F98B}', bg: 'linear-gradient(135deg,#45b5a5,#0e5a4e)', name: 'Kelebek' },
];

export interface TutorCharacter {
  id: string;
  emoji: string;
  name: Readonly<Record<string, string>>;
  tagline: Readonly<Record<string, string>>;
}

export const TUTOR_CHARACTERS: readonly TutorCharacter[] = [
  {
    id: 'classic',
    emoji: '\u{1F4DC}',
    name: { tr: 'Klasik', en: 'Classic', nl: 'Klassiek' },
    tagline: {
      tr: 'Formal, derinlemesine açıklamalar',
      en: 'Formal, in-depth explanations',
      nl: 'Formeel, grondige uitleg',
    },
  },
  {
    id: 'friendly',
    emoji: '\u{1F9E1}',
    name: { tr: 'Dost', en: 'Friendly', nl: 'Vriendelijk' },
    tagline: {
      tr: 'Rahat, cesaretlendirici anlatım',
      en: 'Casual, encouraging tone',
      nl: 'Casual, bemoedigend',
    },
  },
  {
    id: 'mentor',
    emoji: '\u{1F393}',
    name: { tr: 'Hoca', en: 'Mentor', nl: 'Mentor' },
    tagline: {
      tr: 'Soru soran, düşündüren',
      en: 'Asks, guides to answer',
      nl: 'Vraagt, begeleidt',
    },
  },
];

/** All users' preferences on this device, by user id. */
export type PrefShelf = Readonly<Record<string, LearnerPref>>;

/** One stored record merged over the defaults; fields of the wrong type take their default. */
export function mapPref(value: unknown): LearnerPref {
  const record: JsonRecord = isRecord(value) ? value : {};
  const str = (field: string, fallback: string) =>
    typeof record[field] === 'string' ? (record[field] as string) : fallback;
  return {
    emoji: str('emoji', DEFAULT_PREF.emoji),
    bg: str('bg', DEFAULT_PREF.bg),
    tutorCharacter: str('tutorCharacter', DEFAULT_PREF.tutorCharacter),
    themePresetId: typeof record['themePresetId'] === 'string' ? record['themePresetId'] : null,
  };
}

/** The stored shelf; unreadable JSON gives an empty one. */
export function parseShelf(stored: string | null): PrefShelf {
  let value: unknown;
  try {
    value = stored === null ? null : JSON.parse(stored);
  } catch {
    return {};
  }
  if (!isRecord(value)) return {};
  return Object.fromEntries(Object.entries(value).map(([id, pref]) => [id, mapPref(pref)]));
}
