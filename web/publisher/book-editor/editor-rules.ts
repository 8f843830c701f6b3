/** Pure rules of the book editor: multilingual fields, block payloads, answer options, orders. */
import { JsonRecord, isRecord, num } from '../../core/backend';
import { MultilingualText } from '../../core/languages';

/** The languages a book's content is written in, in the order the editor offers them. */
export const CONTENT_LANGS = ['en', 'tr', 'nl'] as const;
export type ContentLang = (typeof CONTENT_LANGS)[number];

export function contentLangFor(uiLang: string): ContentLang {
  return (CONTENT_LANGS as readonly string[]).includes(uiLang) ? (uiLang as ContentLang) : 'en';
}

/** The kinds the editor creates, in the order of its bar of add buttons. */
export const CREATABLE_KINDS: readonly { kind: string; icon: string; label: string }[] = [
  { kind: 'rich-text', icon: '¶', label: 'editor.kind.text' },
  { kind: 'quiz-mcq', icon: '?', label: 'editor.kind.mcq' },
  { kind: 'image', icon: '▣', label: 'editor.kind.image' },
  { kind: 'callout', icon: '!', label: 'editor.kind.callout' },
  { kind: 'audio', icon: '♪', label: 'editor.kind.audio' },
  { kind: 'quiz-listening', icon: '🎧', label: 'editor.kind.listening' },
  { kind: 'divider', icon: '—', label: 'editor.kind.divider' },
];

export const CALLOUT_TONES = ['info', 'tip', 'warning'] as const;

/** Questions may offer this many answer options at most. */
export const MAX_OPTIONS = 6;
/** A question needs this many options; fewer cannot be removed. */
export const MIN_OPTIONS = 2;

export function kindLabel(kind: string): string {
  return CREATABLE_KINDS.find((entry) => entry.kind === kind)?.label ?? 'editor.kind.other';
}

/** Every kind whose name starts with `quiz-` is a question. */
export function isQuestionKind(kind: string): boolean {
  return kind.startsWith('quiz-');
}

/**
 * A multilingual value in one language: absent is empty, a plain string reads
 * as itself in every language, a map gives its entry or nothing (no fallback,
 * so that an untranslated field shows as empty to its translator).
 */
export function readText(value: unknown, lang: string): string {
  if (typeof value === 'string') return value;
  if (isRecord(value)) {
    const entry = value[lang];
    return typeof entry === 'string' ? entry : '';
  }
  return '';
}

/**
 * Writes one language of a multilingual value. A plain string becomes a map
 * the first time it is edited, keeping its text as the English entry.
 */
export function writeText(value: unknown, lang: string, text: string): Record<string, string> {
  const next: Record<string, string> = {};
  if (isRecord(value)) {
    for (const [key, entry] of Object.entries(value)) {
      if (typeof entry === 'string') next[key] = entry;
    }
  } else if (typeof value === 'string' && value !== '') {
    next['en'] = value;
  }
  next[lang] = text;
  return next;
}

/** One answer option of a question payload. */
export interface AnswerOption extends JsonRecord {
  id: string;
  text: MultilingualText;
  correct: boolean;
  rationale?: MultilingualText;
}

/** A new option; its id holds its position and the time so that it is unique on its page. */
export function newOption(position: number, correct: boolean, now: number): AnswerOption {
  return { id: `o${position}-${now}`, text: {}, correct };
}

function twoNewOptions(now: number): AnswerOption[] {
  return [newOption(1, true, now), newOption(2, false, now)];
}

/** The payload of a block the editor has just created. */
export function newPayload(kind: string, lang: ContentLang, now: number): JsonRecord {
  switch (kind) {
    case 'rich-text':
      return { html: { [lang]: '<p></p>' } };
    case 'quiz-mcq':
      return { stem: {}, options: twoNewOptions(now), explanation: {} };
    case 'callout':
      return { tone: 'info', title: {}, body: {} };
    case 'quiz-listening':
      return { src: '', intro: {}, stem: {}, options: twoNewOptions(now), explanation: {} };
    default:
      return {};
  }
}

/**
 * A block's draft payload: a deep copy, with the older question form
 * (`choices` texts and a `correct` index, a number or numeric text) turned
 * into options. A converted question with fewer than two options starts
 * over with two new ones.
 */
export function normalisePayload(kind: string, payload: JsonRecord, now: number): JsonRecord {
  const copy = structuredClone(payload);
  if ((kind !== 'quiz-mcq' && kind !== 'quiz-listening') || Array.isArray(copy['options'])) {
    return copy;
  }
  const choices = Array.isArray(copy['choices']) ? (copy['choices'] as unknown[]) : [];
  const correct = num(copy['correct'], NaN);
  const options: AnswerOption[] = choices.map((choice, i) => ({
    id: `o${i + 1}`,
    text: typeof choice === 'string' || isRecord(choice) ? (choice as MultilingualText) : '',
    correct: i === correct,
  }));
  delete copy['choices'];
  delete copy['correct'];
  copy['options'] = options.length < MIN_OPTIONS ? twoNewOptions(now) : options;
  return copy;
}

export function optionsOf(payload: JsonRecord): AnswerOption[] {
  const options = payload['options'];
  return Array.isArray(options) ? (options.filter(isRecord) as AnswerOption[]) : [];
}

/** Marks one option as the correct answer and every other one as wrong. */
export function markCorrect(options: readonly AnswerOption[], index: number): AnswerOption[] {
  return options.map((option, i) => ({ ...option, correct: i === index }));
}

/** Appends a wrong option, up to the limit. */
export function addOption(options: readonly AnswerOption[], now: number): AnswerOption[] {
  if (options.length >= MAX_OPTIONS) return [...options];
  return [...options, newOption(options.length + 1, false, now)];
}

/**
 * Removes an option, keeping at least two; when the correct one goes, the
 * first remaining option becomes correct so that the question keeps an answer.
 */
export function removeOption(options: readonly AnswerOption[], index: number): AnswerOption[] {
  if (options.length <= MIN_OPTIONS) return [...options];
  const rest = options.filter((_, i) => i !== index);
  return options[index]?.correct ? markCorrect(rest, 0) : rest;
}

/** The order a new chapter, page or block takes: one past the largest (orders below 0 count as 0). */
export function nextOrder(items: readonly { order: number }[]): number {
  return 1 + items.reduce((largest, item) => Math.max(largest, item.order, 0), 0);
}

/** Order added to a block while two blocks exchange places, so their orders never collide. */
export const MOVE_OFFSET = 100_000;

/**
 * The order changes that exchange a block with its neighbour, in the order
 * they must be sent; empty at the ends of the page.
 */
export function moveSteps(
  blocks: readonly { id: string; order: number }[],
  index: number,
  direction: -1 | 1,
): { id: string; order: number }[] {
  const block = blocks[index];
  const neighbour = blocks[index + direction];
  if (!block || !neighbour) return [];
  return [
    { id: block.id, order: MOVE_OFFSET + block.order },
    { id: neighbour.id, order: block.order },
    { id: block.id, order: neighbour.order },
  ];
}
