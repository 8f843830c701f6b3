import { readFileSync } from 'node:fs';

import { TestBed } from '@angular/core/testing';

import { ApiClient } from '../../core/api-client';
import { I18nService } from '../../core/i18n.service';
import { fakeFetch, FetchHandler, t, textResponse, browserFakes } from '../../core/testing';
import { Quiz } from './book';
import { TutorService } from './tutor.service';

/** A streamed reply whose body arrives in the given pieces. */
function streamed(...pieces: string[]): Response {
  const encoder = new TextEncoder();
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const piece of pieces) controller.enqueue(encoder.encode(piece));
      controller.close();
    },
  });
  return new Response(body, { status: 200, headers: { 'Content-Type': 'text/event-stream' } });
}

const token = (text: string) => `event: token\ndata: ${JSON.stringify({ text })}\n\n`;

function setup(handler: FetchHandler) {
  const { fetch, calls } = fakeFetch(handler);
  TestBed.configureTestingModule({
    providers: browserFakes(fetch),
  });
  const i18n = TestBed.inject(I18nService);
  vi.spyOn(i18n, 't').mockImplementation(t);
  return { tutor: TestBed.inject(TutorService), api: TestBed.inject(ApiClient), calls };
}

const quiz: Quiz = {
  id: 'q1',
  stem: 'What is 2 + 2?',
  choices: [
    { text: 'Three', correct: false, rationale: 'One short.' },
    { text: 'Four', correct: true },
  ],
  explanation: 'Two and two make four.',
};

describe('TutorService', () => {
  it('streams the reply into the conversation and posts the tutor request', async () => {
    const { tutor, api, calls } = setup(() => streamed(token('Hel'), token('lo')));
    api.setToken('tk');
    tutor.setContext('Chapter 1, page 2');
    await tutor.send('Why?');
    expect(tutor.messages()).toEqual([
      { role: 'user', content: 'Why?' },
      { role: 'assistant', content: 'Hello' },
    ]);
    expect(tutor.busy()).toBe(false);
    const [call] = calls;
    expect(call.url).toBe('/api/ai/chat/stream');
    expect(call.headers.get('Authorization')).toBe('Bearer tk');
    const body = JSON.parse(call.body ?? '');
    expect(body).toMatchObject({ agent: 'tutor', max_tokens: 500 });
    expect(body.messages[0].content).toContain('Always answer in English.');
    expect(body.messages[0].content).toContain('Current material: Chapter 1, page 2');
    expect(body.messages.slice(1)).toEqual([{ role: 'user', content: 'Why?' }]);
  });

  it('sends the last 8 messages as history after 10 exchanges', async () => {
    let n = 0;
    const { tutor, calls } = setup(() => streamed(token(`answer ${++n}`)));
    for (let i = 1; i <= 10; i++) await tutor.send(`question ${i}`);
    await tutor.send('question 11');
    const sent = JSON.parse(calls[10].body ?? '').messages.slice(1);
    expect(sent.map((m: { content: string }) => m.content)).toEqual([
      'question 7',
      'answer 7',
      'question 8',
      'answer 8',
      'question 9',
      'answer 9',
      'question 10',
      'answer 10',
      'question 11',
    ]);
  });

  it('shows the book’s explanation and the offline note when the stream reports an error', async () => {
    const { tutor, calls } = setup(() =>
      streamed('event: error\ndata: {"message":"no model"}\n\n', token('late')),
    );
    await tutor.explain(quiz, 0);
    expect(tutor.open()).toBe(true);
    expect(tutor.messages()).toEqual([
      { role: 'user', content: 'tutor.explainLabel {"q":"What is 2 + 2?"}' },
      { role: 'assistant', content: 'One short.\n\ntutor.offline', offline: true },
    ]);
    expect(tutor.fallback()).toBe('');
    // The request itself carries the whole prompt.
    expect(JSON.parse(calls[0].body ?? '').messages[1].content).toMatch(/^Question: What is 2/);
  });

  it.each([
    ['a failed response', () => textResponse(502, 'bad gateway')],
    ['an empty answer', () => streamed('event: token\ndata: {"text":""}\n\n')],
    ['no connection', () => Promise.reject(new TypeError('offline'))],
  ])('falls back to the offline note alone on %s', async (_, reply) => {
    const { tutor } = setup(reply);
    await tutor.send('Hi');
    // Nothing from the book above it, so no pointer to it.
    expect(tutor.messages()[1]).toEqual({
      role: 'assistant',
      content: 'tutor.unavailable',
      offline: true,
    });
    expect(tutor.busy()).toBe(false);
  });

  it('shows the offline tutor’s reply in the interface language, not its English words', async () => {
    // The server's offline tutor: the reply as keys first, then the same reply in English.
    const parts = [
      {
        key: 'tutor.reply.wrongChoice',
        params: { chosen: 'A) Three', correct: 'B) Four.' },
        text: 'Good try, this one is tricky! You chose A) Three, but the right answer is B) Four.',
      },
      { key: '', params: {}, text: 'Two and two make four.' },
    ];
    const english = `${parts[0].text} ${parts[1].text}`;
    const { tutor } = setup(() =>
      streamed(
        `event: reply\ndata: ${JSON.stringify({ parts })}\n\n`,
        ...english.split(' ').map((word) => token(`${word} `)),
      ),
    );
    const arabic = JSON.parse(readFileSync('public/i18n/ar.json', 'utf8')) as Record<
      string,
      string
    >;
    vi.spyOn(TestBed.inject(I18nService), 't').mockImplementation((key, params) =>
      Object.entries(params ?? {}).reduce(
        (text, [name, value]) => text.replace(`{{${name}}}`, String(value)),
        arabic[key] ?? key,
      ),
    );
    await tutor.send('لماذا؟');
    expect(tutor.messages()[1]).toEqual({
      role: 'assistant',
      content:
        'محاولة جيدة، هذا السؤال صعب! اخترتَ A) Three، لكن الإجابة الصحيحة هي B) Four. ' +
        'Two and two make four.',
    });
  });

  it('ignores a second question and an explain while a reply is streaming', async () => {
    let finish!: () => void;
    const { tutor, calls } = setup(
      () =>
        new Promise<Response>((resolve) => {
          finish = () => resolve(streamed(token('done')));
        }),
    );
    const first = tutor.send('one');
    await tutor.send('two');
    await tutor.explain(quiz, 0);
    expect(tutor.busy()).toBe(true);
    finish();
    await first;
    expect(calls).toHaveLength(1);
    expect(tutor.messages().map((m) => m.content)).toEqual(['one', 'done']);
  });
});
