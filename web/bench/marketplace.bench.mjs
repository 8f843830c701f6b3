// marketplace_open_ms: the storefront's catalogue page in headless Chromium (the
// desktop runtime, as in the end-to-end tests) against a reference server whose
// catalogue holds the demo books and 500 books this script publishes first.
// Prints one benchmark line.
//
//   node marketplace.bench.mjs <reference server origin> [opens]
//
// From the start of the navigation to /marketplace to the first page of cards
// (48) being in the page, laid out; median of `opens` fresh loads.
import { benchArgs, inBrowser, printMedian, verbose } from './harness.mjs';

const { origin, ...counts } = benchArgs('marketplace.bench.mjs', { opens: 7 });

/** Runs in the page before the client: marks in `__cardsShown` when `cards` cards are shown. */
function markCardsShown({ cards }) {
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

await inBrowser(origin, { viewport: { width: 1366, height: 860 } }, async (page) => {
  await page.addInitScript(markCardsShown, { cards });

  // A first load fills the HTTP cache with the client's files, as a returning visitor has it.
  await page.goto('/marketplace');
  await page.waitForFunction(() => window.__cardsShown);
  const opens = [];
  for (let i = 0; i < counts.opens; i += 1) {
    await page.goto('/marketplace');
    opens.push(await (await page.waitForFunction(() => window.__cardsShown)).jsonValue());
    if (verbose) {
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
  if (verbose) console.error('cards', cards, 'open', opens.map(Math.round));
  printMedian('marketplace_open_ms', opens, ` (goal < 300, ${catalogue.length} books)`);
});
