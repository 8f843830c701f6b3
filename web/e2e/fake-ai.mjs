// A stand-in for the chat-completions service behind the tutor. It streams a
// known reply word by word in the streaming format such services use, and
// answers 500 when a user turn carries FAIL_MARKER. The request bodies it got
// are listed at GET /requests, newest last.
import http from 'node:http';

/** The tutor's reply, streamed one word per event. */
export const FAKE_REPLY =
  'A shadow forms where an object blocks light that travels in straight lines.';

/** A user turn containing this text makes the service fail. */
export const FAIL_MARKER = '[upstream-fails]';

/** Pause after the first half of the words, so the half-written reply can be seen. */
const MIDWAY_PAUSE_MS = 800;
const WORD_GAP_MS = 20;
const KEPT_REQUESTS = 50;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function userTurns(body) {
  const messages = Array.isArray(body?.messages) ? body.messages : [];
  return messages.filter((m) => m?.role === 'user').map((m) => String(m.content ?? ''));
}

async function streamReply(res) {
  res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
  const words = FAKE_REPLY.split(' ');
  for (const [i, word] of words.entries()) {
    const content = i < words.length - 1 ? `${word} ` : word;
    res.write(`data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}\n\n`);
    await sleep(i === Math.floor(words.length / 2) - 1 ? MIDWAY_PAUSE_MS : WORD_GAP_MS);
  }
  res.end('data: [DONE]\n\n');
}

/** Starts the service on a free loopback port; resolves to its origin and a stop function. */
export function startFakeAi() {
  const requests = [];
  const server = http.createServer((req, res) => {
    if (req.method === 'GET' && req.url === '/requests') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(requests));
      return;
    }
    if (req.method !== 'POST') {
      res.writeHead(404).end();
      return;
    }
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => {
      let body = null;
      try {
        body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
      } catch {
        res.writeHead(400, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ error: { message: 'unreadable request' } }));
        return;
      }
      requests.push(body);
      if (requests.length > KEPT_REQUESTS) requests.shift();
      if (userTurns(body).some((text) => text.includes(FAIL_MARKER))) {
        res.writeHead(500, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ error: { message: 'the model is unavailable' } }));
        return;
      }
      streamReply(res).catch(() => res.destroy());
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        origin: `http://127.0.0.1:${port}`,
        stop: () =>
          new Promise((done) => {
            server.close(() => done());
            server.closeAllConnections();
          }),
      });
    });
  });
}
