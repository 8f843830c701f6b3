import { Quiz } from './book';
import {
  ChatMessage,
  TutorEvent,
  TutorStreamParser,
  answerOf,
  replyText,
  chatHistory,
  explainFallback,
  explainPrompt,
  systemPrompt,
} from './tutor-rules';

const encoder = new TextEncoder();

/** Feeds the bytes to a fresh parser in the given pieces and collects every event. */
function parse(bytes: Uint8Array, cuts: number[]): TutorEvent[] {
  const parser = new TutorStreamParser();
  const events: TutorEvent[] = [];
  let from = 0;
  for (const cut of [...cuts, bytes.length]) {
    events.push(...parser.push(bytes.subarray(from, cut)));
    from = cut;
  }
  return [...events, ...parser.end()];
}

describe('the tutor stream parser', () => {
  const stream = encoder.encode(
    'event: token\ndata: {"text":"Größe "}\n\n' +
      ': comment without data\n\n' +
      'event: ping\ndata: {}\n\n' +
      'event: token\ndata: {"text":"🙂 ok"}\n\n' +
      'event: token\ndata: {"text":"!"}\n\n',
  );

  it('gives the same answer wherever the stream is split, even inside a character', () => {
    const whole = answerOf(parse(stream, []));
    expect(whole).toBe('Größe 🙂 ok!');
    for (let cut = 1; cut < stream.length; cut++) {
      expect(answerOf(parse(stream, [cut])), `split at byte ${cut}`).toBe(whole);
    }
    const bytewise = Array.from({ length: stream.length - 1 }, (_, i) => i + 1);
    expect(answerOf(parse(stream, bytewise))).toBe(whole);
  });

  it('fails on an error event or unreadable JSON, and drops an unfinished last event', () => {
    const read = (text: string) => answerOf(parse(encoder.encode(text), []));
    expect(
      read('event: token\ndata: {"text":"Hel"}\n\nevent: token\ndata: {"text":"lo"}\n\n'),
    ).toBe('Hello');
    expect(
      read('event: error\ndata: {"message":"quota"}\n\nevent: token\ndata: {"text":"x"}\n\n'),
    ).toBeNull();
    expect(read('event: token\ndata: {"text":\n\n')).toBeNull();
    expect(read('event: token\ndata: {"text":"a"}\n\nevent: token\ndata: {"text":"b"}')).toBe('a');
  });

  it('reads a fixed reply as keyed parts, which the answer of the tokens leaves aside', () => {
    const reply = {
      parts: [
        {
          key: 'tutor.reply.found',
          params: { text: 'Light bends.', n: 3 },
          text: 'Good… Light bends.',
        },
        { key: '', text: 'From the book.' },
        'not a part',
      ],
    };
    const events = parse(
      encoder.encode(
        `event: reply\ndata: ${JSON.stringify(reply)}\n\nevent: token\ndata: {"text":"Good"}\n\n`,
      ),
      [],
    );
    expect(answerOf(events)).toBe('Good');
    const [first] = events;
    if (first.kind !== 'reply') throw new Error(first.kind);
    // A value that is no text is left empty rather than shown as "3".
    expect(
      replyText(first.parts, (key, params) => `${key}(${params['text']}|${params['n']})`),
    ).toBe('tutor.reply.found(Light bends.|) From the book.');
  });
});

const quiz: Quiz = {
  id: 'q1',
  stem: 'What is 2 + 2?',
  choices: [
    { text: 'Three', correct: false, rationale: 'One short.' },
    { text: 'Four', correct: true },
  ],
  explanation: 'Two and two make four.',
};

describe('tutor prompts', () => {
  it('explain a wrong choice with the question, options and the book’s explanation', () => {
    expect(explainPrompt(quiz, 0).split('\n')).toEqual([
      'Question: What is 2 + 2?',
      'Options: A) Three  B) Four',
      'Correct answer: B) Four',
      'The learner chose: A) Three',
      'Explanation in the book: Two and two make four.',
      'Explain briefly why the chosen option is wrong and why the correct one is right.',
    ]);
    expect(explainPrompt({ ...quiz, explanation: undefined }, null).split('\n')).toEqual([
      'Question: What is 2 + 2?',
      'Options: A) Three  B) Four',
      'Correct answer: B) Four',
      'Explain briefly why the correct answer is right, with one example.',
    ]);
    expect(explainFallback(quiz, 0)).toBe('One short.');
    expect(explainFallback(quiz, 1)).toBe('Two and two make four.');
  });

  it('name the answer language and the material only when there is some', () => {
    expect(systemPrompt('Turkish', '').split('\n')).toHaveLength(4);
    expect(systemPrompt('Turkish', 'Page 3').split('\n').slice(1)).toEqual([
      'Always answer in Turkish.',
      'Keep answers short (under 120 words), concrete and encouraging.',
      'Explain the reasoning instead of only repeating the answer.',
      'Current material: Page 3',
    ]);
  });

  it('send as history the last 8 settled messages', () => {
    const messages: ChatMessage[] = Array.from({ length: 12 }, (_, i) => ({
      role: i % 2 ? 'assistant' : 'user',
      content: `m${i}`,
    }));
    messages[10] = { ...messages[10], offline: true };
    messages.push({ role: 'assistant', content: '', pending: true });
    const expected = ['m3', 'm4', 'm5', 'm6', 'm7', 'm8', 'm9', 'm11'];
    expect(chatHistory(messages).map((m) => m.content)).toEqual(expected);
  });
});
