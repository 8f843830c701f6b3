// A stand-in for the chat-completions service behind the tutor. It streams a
// known reply word by word in the streaming format such services use, and
// answers 500 when a user turn carries FAIL_MARKER. A user turn carrying
// HOLD_MARKER stops the stream after the first half of the words until
// POST /release, so a test can look at the half-written reply for as long as
// it needs. The request bodies it got are listed at GET /requests, newest last.
import http from 'node:http';

/** The tutor's reply, streamed one word per event. */
export const FAKE_REPLY =
  'A shadow forms where an object blocks light that travels in straight lines.';

/** A user turn containing this text makes the service fail. */
export const FAIL_MARKER = '[upstream-fails]';

/** A user turn containing this text holds its reply halfway until POST /release. */
export const HOLD_MARKER = '[hold-midway]';

const WORD_GAP_MS = 20;
/** A held reply goes on by itself after this long, so a failed test cannot hang the service. */
const HOLD_LIMIT_MS = 60_000;
const KEPT_REQUESTS = 50;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function userTurns(body) {
  const messages = Array.isArray(body?.messages) ? body.messages : [];
  return messages.filter((m) => m?.role === 'user').map((m) => String(m.content ?? ''));
}

async function streamReply(res, held) {
  res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
  const words = FAKE_REPLY.split(' ');
  for (const [i, word] of words.entries()) {
    const content = i < words.length - 1 ? `${word} ` : word;
    res.write(`data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}\n\n`);
    await (held && i === Math.floor(words.length / 2) - 1 ? held : sleep(WORD_GAP_MS));
  }
  res.end('data: [DONE]\n\n');
}

/** Starts the service on a free loopback port; resolves to its origin and a stop function. */
export function startFakeAi() {
  const requests = [];
  const releases = new Set();
  const holdUntilReleased = () =>
    new Promise((resolve) => {
      const release = () => {
        clearTimeout(timer);
        releases.delete(release);
        resolve();
      };
      const timer = setTimeout(release, HOLD_LIMIT_MS);
      releases.add(release);
    });
  const server = http.createServer((req, res) => {
    if (req.method === 'GET' && req.url === '/requests') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(requests));
      return;
    }
    if (req.method === 'POST' && req.url === '/release') {
      for (const release of [...releases]) release();
      res.writeHead(204).end();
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
      const held = userTurns(body).some((text) => text.includes(HOLD_MARKER));
      streamReply(res, held ? holdUntilReleased() : null).catch(() => res.destroy());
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
