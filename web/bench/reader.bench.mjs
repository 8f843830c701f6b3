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
import { BOOK_ID, PAGES_PER_CHAPTER, generatedBook } from './generated-book.mjs';
import { benchArgs, inBrowser, markBookArrival, printMedian, signIn, verbose } from './harness.mjs';

const { origin, ...counts } = benchArgs('reader.bench.mjs', {
  opens: 5,
  switches: 50,
});

/** Runs in the page before the client: `__titleShown`, and in `__firstShown` when the first page is shown. */
function markTitles({ firstTitle }) {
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

const bookBody = JSON.stringify(generatedBook());
const bookPath = `/api/books/${BOOK_ID}/full`;

const viewport = { width: 1280, height: 800 };
const fake = (path) => {
  if (path === bookPath) return bookBody;
  // A learner who has not started the book yet.
  if (path.startsWith(`/api/me/answers?book_id=${BOOK_ID}`)) return '[]';
  if (path.startsWith(`/api/me/bookmarks?book_id=${BOOK_ID}`)) return '[]';
  return undefined;
};
await inBrowser(origin, { viewport, fake }, async (page) => {
  await page.addInitScript(markBookArrival, bookPath);
  await page.addInitScript(markTitles, { firstTitle: 'Page 1.1' });
  await signIn(page, 'learner7@demo.quillara.test', /\/study$/);

  const opens = [];
  for (let i = 0; i < counts.opens; i += 1) {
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
    { count: counts.switches, perChapter: PAGES_PER_CHAPTER },
  );

  if (verbose) console.error('open', opens.map(Math.round), 'switch', switches.map(Math.round));
  printMedian('reader_open_ms', opens);
  printMedian('reader_page_switch_ms', switches);
});
