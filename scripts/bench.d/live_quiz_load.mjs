// Load for one live quiz room: signs the players in, lets them join, then every player polls
// the room every 1.5 s and answers each open question once, while the host opens, reveals and
// advances 10 questions. Prints the 99th percentile of the players' poll times and the number
// of failed calls.
import http from 'node:http';

const [base, count] = [process.argv[2], Number(process.argv[3] ?? 1000)];
const PASSWORD = 'quillara-demo';
const POLL_MS = 1500;
const QUESTIONS = 10;
const SECONDS = 10;

let errors = 0;
const pollTimes = [];

// The players share a pool of keep-alive connections, so the load does not hinge on how many
// sockets one process may open.
const agent = new http.Agent({ keepAlive: true, maxSockets: 128 });

function call(token, method, path, body) {
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const request = http.request(
      base + '/api' + path,
      {
        method,
        agent,
        headers: {
          'Content-Type': 'application/json',
          ...(payload ? { 'Content-Length': Buffer.byteLength(payload) } : {}),
          ...(token ? { Authorization: `Bearer ${token}` } : {}),
        },
      },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => (text += chunk));
        response.on('end', () => {
          if (response.statusCode >= 300) {
            reject(new Error(`${method} ${path}: ${response.statusCode} ${text}`));
          } else {
            resolve(text ? JSON.parse(text) : null);
          }
        });
      },
    );
    request.on('error', reject);
    request.end(payload);
  });
}

async function login(email) {
  const reply = await call('', 'POST', '/auth/login', { email, password: PASSWORD });
  return reply.access_token;
}

/** Runs `work` over `items`, `width` at a time. */
async function inBatches(items, width, work) {
  const out = [];
  for (let i = 0; i < items.length; i += width) {
    const slice = items.slice(i, i + width);
    out.push(...(await Promise.all(slice.map((item, j) => work(item, i + j)))));
  }
  return out;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const host = await login('teacher@demo.quillara.test');
const questions = Array.from({ length: QUESTIONS }, (_, i) => ({
  stem: `Question ${i + 1}`,
  options: ['A', 'B', 'C', 'D'],
  correct: i % 4,
  seconds: SECONDS,
}));
const room = await call(host, 'POST', '/live-quiz', { title: 'Load', questions });

const emails = Array.from({ length: count }, (_, i) => `bench${i + 1}@demo.quillara.test`);
const tokens = await inBatches(emails, 20, login);
await inBatches(tokens, 20, (token, i) =>
  call(token, 'POST', '/live-quiz/join', { pin: room.pin, display_name: `Player ${i}` }),
);

let running = true;
async function play(token) {
  await sleep(Math.random() * POLL_MS);
  const answered = new Set();
  while (running) {
    const started = performance.now();
    try {
      const view = await call(token, 'GET', `/live-quiz/${room.id}`);
      pollTimes.push(performance.now() - started);
      if (view.state === 'ended') return;
      if (view.state === 'question' && !answered.has(view.current_q)) {
        answered.add(view.current_q);
        await call(token, 'POST', `/live-quiz/${room.id}/answer`, {
          q_index: view.current_q,
          choice: Math.floor(Math.random() * 4),
        });
      }
    } catch (error) {
      errors += 1;
      if (errors <= 5) console.error(`live_quiz: ${error.message}`);
    }
    await sleep(Math.max(0, POLL_MS - (performance.now() - started)));
  }
}

async function runHost() {
  await call(host, 'POST', `/live-quiz/${room.id}/advance`, { action: 'start' });
  for (let q = 0; q < QUESTIONS; q += 1) {
    const deadline = performance.now() + SECONDS * 1000;
    while (performance.now() < deadline) {
      const view = await call(host, 'GET', `/live-quiz/${room.id}`);
      if (view.answered >= count) break;
      await sleep(POLL_MS);
    }
    await call(host, 'POST', `/live-quiz/${room.id}/advance`, { action: 'reveal' });
    await sleep(POLL_MS);
    await call(host, 'POST', `/live-quiz/${room.id}/advance`, { action: 'next' });
  }
}

const players = tokens.map(play);
try {
  await runHost();
} catch (error) {
  errors += 1;
  console.error(`live_quiz: host: ${error.message}`);
}
await sleep(POLL_MS * 2);
running = false;
await Promise.all(players);

pollTimes.sort((a, b) => a - b);
const at = Math.min(pollTimes.length - 1, Math.floor(pollTimes.length * 0.99));
const p99 = pollTimes.length ? pollTimes[at] : 0;
console.log(`bench: livequiz_poll_p99_ms ${p99.toFixed(2)} ms (goal < 50)`);
console.log(`bench: livequiz_errors ${errors} (goal 0)`);
