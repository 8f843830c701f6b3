/** The rules of the audio studio: which clips it takes and which block it writes. */

import { SHARED_RULES } from '../../core/shared-rules';
import { FileFacts } from '../wizard/wizard-rules';

/** The largest clip the studio takes (24 MiB), the same limit the server applies. */
export const AUDIO_LIMIT: number = SHARED_RULES.audio.max_bytes;

/** The clip types the studio takes, the same ones the server accepts. */
export const AUDIO_TYPES: readonly string[] = SHARED_RULES.audio.types;

/** Why a clip is refused, as a key and its parameters; null when it is taken. */
export function audioProblem(
  file: FileFacts,
): { key: string; params: Record<string, string> } | null {
  if (!AUDIO_TYPES.includes(file.type)) {
    return { key: 'audioStudio.log.badType', params: { type: file.type || 'unknown' } };
  }
  if (file.size > AUDIO_LIMIT) {
    return { key: 'audioStudio.log.tooBig', params: { size: (file.size / 1_048_576).toFixed(1) } };
  }
  return null;
}

/** A file's extension badge: the 2 to 4 letters or digits after the last dot, else AUD. */
export function extensionBadge(name: string): string {
  const match = /\.([a-z0-9]{2,4})$/i.exec(name);
  return match ? match[1].toUpperCase() : 'AUD';
}

export interface ListeningQuestion {
  stem: string;
  choices: readonly string[];
  correct: number;
  explanation: string;
  intro: string;
}

/** Whether the block can be added: page and file chosen, and a question either absent or complete. */
export function audioReady(hasPage: boolean, hasFile: boolean, q: ListeningQuestion): boolean {
  if (!hasPage || !hasFile) return false;
  return q.stem.trim() === '' || q.choices.every((choice) => choice.trim() !== '');
}

/**
 * The block to append: a plain audio block without a question, its caption
 * shown under the player, else a listening question in the older
 * choices/correct form, which learners read directly, the same text as its
 * instruction. Texts go under English; empty optional texts are left out.
 */
export function audioBlock(
  src: string,
  q: ListeningQuestion,
): { kind: 'audio' | 'quiz-listening'; payload: Record<string, unknown> } {
  const payload: Record<string, unknown> = { src };
  const caption = q.intro.trim();
  if (q.stem.trim() === '') {
    if (caption !== '') payload['caption'] = { en: caption };
    return { kind: 'audio', payload };
  }
  if (caption !== '') payload['intro'] = { en: caption };
  payload['stem'] = { en: q.stem.trim() };
  payload['choices'] = q.choices.map((choice) => ({ en: choice.trim() }));
  payload['correct'] = Math.min(3, Math.max(0, q.correct));
  if (q.explanation.trim() !== '') payload['explanation'] = { en: q.explanation.trim() };
  return { kind: 'quiz-listening', payload };
}

/** What follows the first comma of a data URL (all of it when there is none). */
export function base64Of(dataUrl: string): string {
  const comma = dataUrl.indexOf(',');
  return comma < 0 ? dataUrl : dataUrl.slice(comma + 1);
}
