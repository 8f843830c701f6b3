/** Pure rules of the AI tutor: prompts, the history it is sent, and the reply stream. */
import { isRecord } from '../../core/backend';
import { SHARED_RULES } from '../../core/shared-rules';
import { Quiz } from './book';

export interface ChatMessage {
  role: 'user' | 'assistant';
  content: string;
  /** The answer is still streaming. */
  pending?: boolean;
  /** The answer is the offline fallback. */
  offline?: boolean;
}

/** The option letters; an option after the eighth has none. */
export const LETTERS = 'ABCDEFGH';

/** Line labels the offline tutor of the server reads the prompts by. */
const LABELS = SHARED_RULES.tutor_labels;

/** How many earlier messages go with each question. */
export const HISTORY_LENGTH = 8;

/** The system prompt; the material on screen is named when there is any. */
export function systemPrompt(languageName: string, context: string): string {
  const lines = [
    'You are Lumetra Tutor, a patient tutor inside a digital textbook.',
    `Always answer in ${languageName}.`,
    'Keep answers short (under 120 words), concrete and encouraging.',
    'Explain the reasoning instead of only repeating the answer.',
  ];
  if (context !== '') lines.push(`${LABELS.material}${context}`);
  return lines.join('\n');
}

const lettered = (quiz: Quiz, index: number) =>
  `${LETTERS[index] ?? ''}) ${quiz.choices[index]?.text ?? ''}`;

/** The request to explain a question, with the learner's choice when one was made. */
export function explainPrompt(quiz: Quiz, chosenIndex: number | null | undefined): string {
  const correctIndex = quiz.choices.findIndex((choice) => choice.correct);
  const chosen =
    typeof chosenIndex === 'number' && chosenIndex >= 0 && chosenIndex < quiz.choices.length
      ? chosenIndex
      : null;
  const lines = [
    `${LABELS.question}${quiz.stem}`,
    `Options: ${quiz.choices.map((_, index) => lettered(quiz, index)).join('  ')}`,
    `${LABELS.correct}${correctIndex >= 0 ? lettered(quiz, correctIndex) : ''}`,
  ];
  if (chosen !== null) lines.push(`${LABELS.chosen}${lettered(quiz, chosen)}`);
  if (quiz.explanation) lines.push(`${LABELS.explanation}${quiz.explanation}`);
  lines.push(
    chosen !== null && !quiz.choices[chosen].correct
      ? 'Explain briefly why the chosen option is wrong and why the correct one is right.'
      : 'Explain briefly why the correct answer is right, with one example.',
  );
  return lines.join('\n');
}

/** What to show when the AI fails: the chosen choice's rationale, else the book's explanation. */
export function explainFallback(quiz: Quiz, chosenIndex: number | null | undefined): string {
  const chosen = typeof chosenIndex === 'number' ? quiz.choices[chosenIndex] : undefined;
  return chosen?.rationale || quiz.explanation || '';
}

/** The last messages that are neither streaming nor offline, as the request carries them. */
export function chatHistory(messages: readonly ChatMessage[]): { role: string; content: string }[] {
  return messages
    .filter((message) => !message.pending && !message.offline)
    .slice(-HISTORY_LENGTH)
    .map(({ role, content }) => ({ role, content }));
}

/**
 * One sentence of a fixed reply (the offline tutor's): a translation key with
 * its values, else the book's own text as it stands.
 */
export interface ReplyPart {
  key: string;
  params: Record<string, string>;
  text: string;
}

/** One event of the reply stream that matters to the tutor. */
export type TutorEvent =
  | { kind: 'token'; text: string }
  | { kind: 'reply'; parts: ReplyPart[] }
  | { kind: 'error'; message: string }
  | { kind: 'unreadable' };

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

function replyParts(value: unknown): ReplyPart[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).map((part) => {
    const params = isRecord(part['params']) ? part['params'] : {};
    return {
      key: textOf(part['key']),
      params: Object.fromEntries(Object.entries(params).map(([name, v]) => [name, textOf(v)])),
      text: textOf(part['text']),
    };
  });
}

/** A fixed reply in the interface language: keyed sentences through `t`, the book's text as it is. */
export function replyText(
  parts: readonly ReplyPart[],
  t: (key: string, params: Record<string, string>) => string,
): string {
  return parts
    .map((part) => (part.key ? t(part.key, part.params) : part.text))
    .filter((text) => text !== '')
    .join(' ');
}

/** One server-sent event: its name and the JSON document of its data line. */
function readEvent(block: string): TutorEvent | null {
  const lines = block.split('\n');
  const name = lines.find((line) => line.startsWith('event: '))?.slice('event: '.length);
  const data = lines.find((line) => line.startsWith('data: '))?.slice('data: '.length);
  if (data === undefined || (name !== 'token' && name !== 'error' && name !== 'reply')) return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return { kind: 'unreadable' };
  }
  const record = isRecord(value) ? value : {};
  if (name === 'reply') return { kind: 'reply', parts: replyParts(record['parts']) };
  if (name === 'token') {
    return { kind: 'token', text: typeof record['text'] === 'string' ? record['text'] : '' };
  }
  return { kind: 'error', message: typeof record['message'] === 'string' ? record['message'] : '' };
}

/**
 * Reads the tutor's reply stream chunk by chunk. Chunks may end anywhere,
 * even inside an event or a multi-byte character: bytes are decoded as one
 * UTF-8 stream and only complete events (ended by a blank line) are read.
 */
export class TutorStreamParser {
  private readonly decoder = new TextDecoder('utf-8');
  private buffer = '';

  /** The events completed by this chunk, in order. */
  push(chunk: Uint8Array): TutorEvent[] {
    this.buffer += this.decoder.decode(chunk, { stream: true });
    return this.takeEvents();
  }

  /** The events completed by the end of the stream; an unfinished last event is dropped. */
  end(): TutorEvent[] {
    this.buffer += this.decoder.decode();
    return this.takeEvents();
  }

  private takeEvents(): TutorEvent[] {
    const events: TutorEvent[] = [];
    let cut = this.buffer.indexOf('\n\n');
    while (cut >= 0) {
      const event = readEvent(this.buffer.slice(0, cut));
      if (event) events.push(event);
      this.buffer = this.buffer.slice(cut + 2);
      cut = this.buffer.indexOf('\n\n');
    }
    return events;
  }
}

/** The answer a whole stream gives, or null when the stream failed. */
export function answerOf(events: readonly TutorEvent[], answer = ''): string | null {
  let text = answer;
  for (const event of events) {
    if (event.kind === 'reply') continue;
    if (event.kind !== 'token') return null;
    text += event.text;
  }
  return text;
}
