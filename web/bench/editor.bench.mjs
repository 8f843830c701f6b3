// editor_open_ms and editor_block_save_ms: the book editor of the publishing
// studio in headless Chromium (the desktop runtime, as in the end-to-end
// tests). Prints two benchmark lines.
//
//   node editor.bench.mjs <reference server origin> [opens] [saves]
//
// open: the generated book of 1,000 pages is handed to the client in place of
//       the server's reply to its full-book request; from the moment its body
//       has been read to the first page's blocks being in the page, laid out;
//       median of `opens` fresh loads.
// save: against the real server, on the demo draft book: from the click on a
//       text block's Save to the block showing as saved again (the server has
//       answered the change); median of `saves` saves of the same block.
import { chromium } from 'playwright-core';

import { BOOK_ID, QUESTIONS_PER_PAGE, generatedBook } from './generated-book.mjs';

const [origin, opensText = '5', savesText = '30'] = process.argv.slice(2);
if (!origin) {
  console.error('usage: node editor.bench.mjs <server origin> [opens] [saves]');
  process.exit(2);
}
const OPENS = Number(opensText);
const SAVES = Number(savesText);

/** The backend origin the client calls in a native runtime (angular.json `define`). */
const PLATFORM_ORIGIN = 'http://127.0.0.1:8787';
/** The demo publisher's draft book, which no other benchmark writes. */
const DRAFT_BOOK = 'bk-weather';

/** Runs in the page before the client: the host bridge, and the marks the timings need. */
function instrument({ bookPath, blocksOnFirstPage }) {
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

  /** Resolves with the time the first page's blocks are all in the page, laid out. */
  const shown = () =>
    new Promise((resolve) => {
      const check = () => {
        const blocks = document.querySelectorAll('lmt-book-editor [data-testid="block"]');
        if (blocks.length !== blocksOnFirstPage) return false;
        document.documentElement.getBoundingClientRect(); // style and layout of the editor
        resolve(performance.now());
        return true;
      };
      if (check()) return;
      const observer = new MutationObserver(() => {
        if (check()) observer.disconnect();
      });
      observer.observe(document, { childList: true, subtree: true });
    });
  if (location.pathname.includes(bookPath.split('/')[3])) {
    void shown().then((at) => (window.__editorShown = at));
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const bookBody = JSON.stringify({ ...generatedBook(), status: 'draft' });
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
    viewport: { width: 1366, height: 860 },
  });
  const page = await context.newPage();
  await page.addInitScript(instrument, { bookPath, blocksOnFirstPage: 1 + QUESTIONS_PER_PAGE });
  const cors = {
    'access-control-allow-origin': origin,
    'access-control-allow-credentials': 'true',
  };
  await page.route(`${PLATFORM_ORIGIN}/**`, async (route) => {
    const path = route.request().url().slice(PLATFORM_ORIGIN.length);
    if (path === bookPath) {
      return route.fulfill({
        status: 200,
        contentType: 'application/json',
        headers: cors,
        body: bookBody,
      });
    }
    try {
      const response = await route.fetch({ url: origin + path });
      await route.fulfill({ response, headers: { ...response.headers(), ...cors } });
    } catch {
      await route.abort('failed');
    }
  });

  await page.goto('/login');
  await page.getByLabel('Email').fill('editor@demo.quillara.test');
  await page.getByLabel('Password', { exact: true }).fill('quillara-demo');
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.waitForURL(/\/publisher\/overview$/);

  const opens = [];
  for (let i = 0; i < OPENS; i += 1) {
    await page.goto(`/publisher/curriculum/book/${BOOK_ID}`);
    const shown = await (await page.waitForFunction(() => window.__editorShown)).jsonValue();
    const arrived = await page.evaluate(() => window.__bookArrived);
    if (typeof arrived !== 'number') throw new Error('the book request was not seen');
    opens.push(shown - arrived);
  }

  await page.goto(`/publisher/curriculum/book/${DRAFT_BOOK}`);
  const block = page.locator('[data-testid="block"][data-kind="rich-text"]').first();
  const html = block.getByTestId('block-html');
  await html.waitFor();
  const original = await html.inputValue();
  const saves = [];
  for (let i = 0; i < SAVES; i += 1) {
    await html.fill(`${original}<p>Saved ${i}.</p>`);
    // The edit has reached the block's draft.
    await block.evaluate(
      (article) =>
        new Promise((resolve) => {
          const check = () => article.classList.contains('dirty') && resolve();
          new MutationObserver(check).observe(article, { attributes: true });
          check();
        }),
    );
    saves.push(
      await block.evaluate(async (article) => {
        const saved = new Promise((resolve) => {
          const observer = new MutationObserver(() => {
            if (!article.classList.contains('dirty')) {
              observer.disconnect();
              resolve(performance.now());
            }
          });
          observer.observe(article, { attributes: true, attributeFilter: ['class'] });
        });
        const started = performance.now();
        article.querySelector('[data-testid="block-save"]').click();
        return (await saved) - started;
      }),
    );
  }
  // The demo book keeps its text.
  await html.fill(original);
  await block.getByTestId('block-save').click();
  await block.evaluate(
    (article) =>
      new Promise((resolve) => {
        const check = () => !article.classList.contains('dirty') && resolve();
        new MutationObserver(check).observe(article, { attributes: true });
        check();
      }),
  );

  if (process.env.QUILLARA_BENCH_VERBOSE) {
    console.error('open', opens.map(Math.round), 'save', saves.map(Math.round));
  }
  console.log(`bench: editor_open_ms ${Math.round(median(opens))} ms`);
  console.log(`bench: editor_block_save_ms ${Math.round(median(saves))} ms`);
} finally {
  await browser.close();
}
