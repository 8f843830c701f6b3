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
import { BOOK_ID, QUESTIONS_PER_PAGE, generatedBook } from './generated-book.mjs';
import { benchArgs, inBrowser, markBookArrival, printMedian, signIn, verbose } from './harness.mjs';

const { origin, ...counts } = benchArgs('editor.bench.mjs', {
  opens: 5,
  saves: 30,
});

/** The demo publisher's draft book, which no other benchmark writes. */
const DRAFT_BOOK = 'bk-weather';

/** Runs in the page before the client: marks in `__editorShown` when the book's first page is shown. */
function markEditorShown({ bookPath, blocksOnFirstPage }) {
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

const bookBody = JSON.stringify({ ...generatedBook(), status: 'draft' });
const bookPath = `/api/books/${BOOK_ID}/full`;

const viewport = { width: 1366, height: 860 };
const fake = (path) => (path === bookPath ? bookBody : undefined);
await inBrowser(origin, { viewport, fake }, async (page) => {
  await page.addInitScript(markBookArrival, bookPath);
  await page.addInitScript(markEditorShown, {
    bookPath,
    blocksOnFirstPage: 1 + QUESTIONS_PER_PAGE,
  });
  await signIn(page, 'editor@demo.quillara.test', /\/publisher\/overview$/);

  const opens = [];
  for (let i = 0; i < counts.opens; i += 1) {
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
  for (let i = 0; i < counts.saves; i += 1) {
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

  if (verbose) console.error('open', opens.map(Math.round), 'save', saves.map(Math.round));
  printMedian('editor_open_ms', opens);
  printMedian('editor_block_save_ms', saves);
});
