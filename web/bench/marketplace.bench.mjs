// marketplace_open_ms: the storefront's catalogue page in headless Chromium (the
// desktop runtime, as in the end-to-end tests) against a reference server whose
// catalogue holds the demo books and 500 books this script publishes first.
// Prints one benchmark line.
//
//   node marketplace.bench.mjs <reference server origin> [opens]
//
// From the start of the navigation to /marketplace to the first page of cards
// (48) being in the page, laid out; median of `opens` fresh loads.
import { chromium } from 'playwright-core';

const [origin, opensText = '7'] = process.argv.slice(2);
if (!origin) {
  console.error('usage: node marketplace.bench.mjs <server origin> [opens]');
  process.exit(2);
}
const OPENS = Number(opensText);

/** The backend origin the client calls in a native runtime (angular.json `define`). */
const PLATFORM_ORIGIN = 'http://127.0.0.1:8787';

/** Runs in the page before the client: the host bridge, and the mark the timing needs. */
function instrument({ cards }) {
  window.__QUILLARA_HOST__ = {
    invoke: async (command) => {
      switch (command) {
        case 'app_version':
          return '0.2.10';
        case 'update_progress':
          return { received: 0, total: 0 };
        case 'secure_get':
          return null;
        case 'secure_set':
        case 'secure_remove':
          return null;
        default:
          throw new Error(`unknown command ${command}`);
      }
    },
  };
  const check = () => {
    if (document.querySelectorAll('[data-testid="market-book"]').length < cards) return false;
    document.documentElement.getBoundingClientRect(); // style and layout of the cards
    window.__cardsShown = performance.now();
    return true;
  };
  const observer = new MutationObserver(() => {
    if (check()) observer.disconnect();
  });
  observer.observe(document, { childList: true, subtree: true });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const BOOKS = 500;

async function call(method, path, body, token) {
  const response = await fetch(`${origin}/api${path}`, {
    method,
    headers: {
      'Content-Type': 'application/json',
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
    },
    body: JSON.stringify(body),
  });
  if (!response.ok)
    throw new Error(`${method} ${path}: ${response.status} ${await response.text()}`);
  return response.json();
}

// The demo publisher writes and publishes BOOKS books through the content API, as the studio
// would; they exist only on the benchmark's own server.
const { access_token: token } = await call('POST', '/auth/login', {
  email: 'publisher@demo.quillara.test',
  password: 'quillara-demo',
});
for (let i = 1; i <= BOOKS; i += 1) {
  const book = await call(
    'POST',
    '/content/books',
    { title: `Generated book ${i}`, description: 'A book of the storefront benchmark.' },
    token,
  );
  await call('PATCH', `/content/books/${book.id}`, { status: 'published' }, token);
}

const catalogue = await (await fetch(`${origin}/api/public/marketplace`)).json();
/** The catalogue page renders its cards a page of 48 at a time. */
const cards = Math.min(48, catalogue.length);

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
  await page.addInitScript(instrument, { cards });
  const cors = {
    'access-control-allow-origin': origin,
    'access-control-allow-credentials': 'true',
  };
  await page.route(`${PLATFORM_ORIGIN}/**`, async (route) => {
    const path = route.request().url().slice(PLATFORM_ORIGIN.length);
    try {
      const response = await route.fetch({ url: origin + path });
      await route.fulfill({ response, headers: { ...response.headers(), ...cors } });
    } catch {
      await route.abort('failed');
    }
  });

  // A first load fills the HTTP cache with the client's files, as a returning visitor has it.
  await page.goto('/marketplace');
  await page.waitForFunction(() => window.__cardsShown);
  const opens = [];
  for (let i = 0; i < OPENS; i += 1) {
    await page.goto('/marketplace');
    opens.push(await (await page.waitForFunction(() => window.__cardsShown)).jsonValue());
    if (process.env.QUILLARA_BENCH_VERBOSE) {
      // Where the time went: when the catalogue's answer had arrived.
      const arrived = await page.evaluate(
        () =>
          performance
            .getEntriesByType('resource')
            .find((entry) => entry.name.includes('/public/marketplace'))?.responseEnd,
      );
      console.error('catalogue arrived at', Math.round(arrived ?? -1));
    }
  }
  if (process.env.QUILLARA_BENCH_VERBOSE) {
    console.error('cards', cards, 'open', opens.map(Math.round));
  }
  console.log(
    `bench: marketplace_open_ms ${Math.round(median(opens))} ms (goal < 300, ${catalogue.length} books)`,
  );
} finally {
  await browser.close();
}
