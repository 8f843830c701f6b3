// reader_open_ms and reader_page_switch_ms: the cloud reader in headless
// Chromium (the desktop runtime, as in the end-to-end tests) with a generated
// book of 1,000 pages and 5,000 questions. Prints two benchmark lines.
//
//   node reader.bench.mjs <reference server origin> [opens] [switches]
//
// The learner signs in on the reference server; the generated book is handed
// to the client in place of the server's reply to its full-book request, so
// the numbers measure the client alone and no book has to be stored first.
//
// open:   from the moment the book's full record has arrived in the client
//         (its body read) to the first page's title being in the page, laid
//         out; median of `opens` fresh loads.
// switch: from the click on "Next" to the next page's title being in the
//         page, laid out; median of `switches` consecutive pages.
import { chromium } from 'playwright-core';

import { BOOK_ID, PAGES_PER_CHAPTER, generatedBook } from './generated-book.mjs';

const [origin, opensText = '5', switchesText = '50'] = process.argv.slice(2);
if (!origin) {
  console.error('usage: node reader.bench.mjs <server origin> [opens] [switches]');
  process.exit(2);
}
const OPENS = Number(opensText);
const SWITCHES = Number(switchesText);

/** The backend origin the client calls in a native runtime (angular.json `define`). */
const PLATFORM_ORIGIN = 'http://127.0.0.1:8787';
/** Runs in the page before the client: the host bridge, and the marks the timings need. */
function instrument({ bookPath, firstTitle }) {
  const secure = new Map();
  window.__QUILLARA_HOST__ = {
    invoke: async (command, args = {}) => {
      switch (command) {
        case 'app_version':
          return '0.2.10';
        case 'update_progress':
          return { received: 0, total: 0 };
        case 'secure_get':
          return secure.get(args.key) ?? null;
        case 'secure_set':
          secure.set(args.key, args.value);
          return null;
        case 'secure_remove':
          secure.delete(args.key);
          return null;
        default:
          throw new Error(`unknown command ${command}`);
      }
    },
  };

  // The moment the client has read the book's body.
  const originalFetch = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const response = await originalFetch(input, init);
    const url = typeof input === 'string' ? input : input.url;
    if (url.endsWith(bookPath)) {
      const read = response.text.bind(response);
      response.text = async () => {
        const body = await read();
        window.__bookArrived = performance.now();
        return body;
      };
    }
    return response;
  };

  /** Resolves with the time the reader's title reads `title`, laid out. */
  window.__titleShown = (title) =>
    new Promise((resolve) => {
      const check = () => {
        const heading = document.querySelector('lmt-cloud-reader h1');
        if (heading?.textContent?.trim() !== title) return false;
        document.documentElement.getBoundingClientRect(); // style and layout of the new page
        resolve(performance.now());
        return true;
      };
      if (check()) return;
      const observer = new MutationObserver(() => {
        if (check()) observer.disconnect();
      });
      observer.observe(document, { childList: true, subtree: true, characterData: true });
    });
  void window.__titleShown(firstTitle).then((at) => (window.__firstShown = at));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const bookBody = JSON.stringify(generatedBook());
const bookPath = `/api/books/${BOOK_ID}/full`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
  ],
});
try {
  const context = await browser.newContext({
    baseURL: origin,
    bypassCSP: true,
    serviceWorkers: 'block',
    viewport: { width: 1280, height: 800 },
  });
  const page = await context.newPage();
  await page.addInitScript(instrument, { bookPath, firstTitle: 'Page 1.1' });
  const cors = {
    'access-control-allow-origin': origin,
    'access-control-allow-credentials': 'true',
  };
  await page.route(`${PLATFORM_ORIGIN}/**`, async (route) => {
    const path = route.request().url().slice(PLATFORM_ORIGIN.length);
    const json = (body) =>
      route.fulfill({ status: 200, contentType: 'application/json', headers: cors, body });
    if (path === bookPath) return json(bookBody);
    // A learner who has not started the book yet.
    if (path.startsWith(`/api/me/answers?book_id=${BOOK_ID}`)) return json('[]');
    if (path.startsWith(`/api/me/bookmarks?book_id=${BOOK_ID}`)) return json('[]');
    try {
      const response = await route.fetch({ url: origin + path });
      await route.fulfill({ response, headers: { ...response.headers(), ...cors } });
    } catch {
      await route.abort('failed');
    }
  });

  await page.goto('/login');
  await page.getByLabel('Email').fill('learner7@demo.quillara.test');
  await page.getByLabel('Password', { exact: true }).fill('quillara-demo');
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.waitForURL(/\/study$/);

  const opens = [];
  for (let i = 0; i < OPENS; i += 1) {
    await page.goto(`/study/book/${BOOK_ID}`);
    const shown = await (await page.waitForFunction(() => window.__firstShown)).jsonValue();
    const arrived = await page.evaluate(() => window.__bookArrived);
    if (typeof arrived !== 'number') throw new Error('the book request was not seen');
    opens.push(shown - arrived);
  }

  const switches = await page.evaluate(
    async ({ count, perChapter }) => {
      const samples = [];
      for (let i = 1; i <= count; i += 1) {
        const chapter = Math.floor(i / perChapter) + 1;
        const title = `Page ${chapter}.${(i % perChapter) + 1}`;
        const next = document.querySelector('[data-testid="pager"] .btn-primary');
        const started = performance.now();
        const done = window.__titleShown(title);
        next.click();
        samples.push((await done) - started);
      }
      return samples;
    },
    { count: SWITCHES, perChapter: PAGES_PER_CHAPTER },
  );

  if (process.env.QUILLARA_BENCH_VERBOSE) {
    console.error('open', opens.map(Math.round), 'switch', switches.map(Math.round));
  }
  console.log(`bench: reader_open_ms ${Math.round(median(opens))} ms`);
  console.log(`bench: reader_page_switch_ms ${Math.round(median(switches))} ms`);
} finally {
  await browser.close();
}
