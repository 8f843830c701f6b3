import { Locator, Page } from '@playwright/test';

import {
  PLATFORM_ORIGIN,
  answer,
  demo,
  desktopRuntime,
  expect,
  openReader,
  signIn,
  signInLearner,
  test,
} from './desktop';
import { textPdf } from './pdf-fixture';

const PHONE = { width: 390, height: 844 };
const WINDOW = { width: 1366, height: 860 };

const SCREENS = [
  '/publisher/overview',
  '/publisher/wizard',
  '/publisher/audio-studio',
  '/publisher/analytics',
  '/publisher/ai-cockpit',
];

async function signInPublisher(page: Page, who: string) {
  const card = page.getByTestId('permission-card');
  await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
  await signIn(page, demo(who));
  await expect(page).toHaveURL(/\/publisher\/overview$/);
}

/** Opens a screen and waits until its data has loaded. */
async function open(page: Page, path: string) {
  await page.goto(path);
  await expect(page.locator('main')).toBeVisible();
  await page.waitForLoadState('networkidle');
  await expect(page.locator('main lmt-loading-line')).toHaveCount(0);
}

/** Content wider than the screen, on the open screen scrolled to its end. */
function overflow(page: Page) {
  return page.evaluate(() => {
    const main = document.querySelector('main');
    main?.scrollTo(0, main.scrollHeight);
    return [document.documentElement, main]
      .filter((el): el is HTMLElement => !!el && el.scrollWidth > el.clientWidth)
      .map((el) => `${el.tagName} is ${el.scrollWidth - el.clientWidth} px too wide`);
  });
}

const pdfFile = (name: string, buffer: Buffer) => ({ name, mimeType: 'application/pdf', buffer });

const SMALL_PDF = textPdf([
  { heading: 'Chapter 1: Water', lines: ['Water boils at one hundred degrees.'] },
]);

test.describe('publishing studio tools', () => {
  test.use(desktopRuntime);

  test('the wizard reports a refused import, sends the same file again, and starts over keeping the language', async ({
    page,
  }) => {
    test.setTimeout(120_000);
    await signInPublisher(page, 'publisher');
    const sent: string[] = [];
    let replies = 0;
    await page.route(`${PLATFORM_ORIGIN}/api/wizard/pdf-import**`, async (route) => {
      sent.push(route.request().postData() ?? '');
      replies += 1;
      if (replies === 1) return answer(route, page, 413, { error: 'too_large' });
      return answer(route, page, 201, {
        book_id: 'bk-made-up',
        chapter_count: 1,
        page_count: 1,
        mcq_count: 0,
        detected_language: 'en',
      });
    });

    await page.goto('/publisher/wizard');
    await page.getByTestId('wizard-file').setInputFiles({
      name: 'notes.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('x'),
    });
    await expect(page.getByTestId('wizard-error')).toHaveText(/isn't a PDF/);
    await page.getByTestId('wizard-file').setInputFiles(pdfFile('WATER.PDF', SMALL_PDF));
    await expect(page.getByTestId('wizard-chosen')).toContainText('WATER.PDF');
    await expect(page.getByTestId('wizard-chosen')).toContainText('1 KB');
    await page.getByTestId('wizard-next').click();

    await page.getByTestId('wizard-lang').selectOption('nl');
    await page.getByTestId('wizard-course').fill('NL-A1');
    await page.getByTestId('wizard-qpp').fill('0');
    await page.getByTestId('wizard-qpp').press('Tab');
    await page.getByTestId('wizard-generate').click();
    await expect(page.getByTestId('wizard-log-error')).toHaveText(/larger than 32 MB/);

    await page.getByTestId('wizard-retry').click();
    await expect(page.getByTestId('wizard-done')).toBeVisible();
    await expect(page.getByTestId('wizard-summary')).toHaveText(
      '1 chapter · 1 page · 0 questions · language: EN',
    );
    expect(sent).toHaveLength(2);
    expect(sent[1]).toContain('filename="WATER.PDF"');
    expect(sent[1]).toContain('{"questions_per_page":0,"lang":"nl","course_code":"NL-A1"}');

    await page.getByTestId('wizard-another').click();
    await expect(page.getByTestId('wizard-chosen')).toHaveCount(0);
    await page.getByTestId('wizard-file').setInputFiles(pdfFile('again.pdf', SMALL_PDF));
    await page.getByTestId('wizard-next').click();
    await expect(page.getByTestId('wizard-lang')).toHaveValue('nl');
    await expect(page.getByTestId('wizard-course')).toHaveValue('NL-A1');
    await expect(page.getByTestId('wizard-title-en')).toHaveValue('');
  });

  test('"View as a learner" after an import previews the new draft inside the studio', async ({
    page,
  }) => {
    test.setTimeout(180_000);
    await signInPublisher(page, 'publisher');
    await page.goto('/publisher/wizard');
    await page.getByTestId('wizard-file').setInputFiles(pdfFile('water.pdf', SMALL_PDF));
    await page.getByTestId('wizard-next').click();
    await page.getByTestId('wizard-qpp').fill('0');
    await page.getByTestId('wizard-qpp').press('Tab');
    await page.getByTestId('wizard-generate').click();
    await expect(page.getByTestId('wizard-done')).toBeVisible({ timeout: 90_000 });

    await page.getByTestId('wizard-open-reader').click();
    await expect(page).toHaveURL(/\/publisher\/preview\/[^/?]+$/);
    await expect(page.getByTestId('preview-note')).toBeVisible();
    await expect(page.getByTestId('reader')).toContainText('Water boils at one hundred degrees.');
    await expect(page.getByTestId('bookmark')).toHaveCount(0);
    await page.getByTestId('preview-back').first().click();
    await expect(page).toHaveURL(/\/publisher\/curriculum\/book\/[^/?]+/);
  });

  test('the dashboards colour shares by band, keep listing every book and read costs in dollars', async ({
    page,
  }) => {
    test.setTimeout(120_000);
    await signInPublisher(page, 'publisher');
    const today = new Date().toISOString().slice(0, 10);
    const asked: string[] = [];
    const book = (id: string, title: string) => ({
      book_id: id,
      title: { en: title },
      status: 'published',
      learners: 3,
      answers: 10,
      correct: 7,
      enrollments: 4,
    });
    await page.route(`${PLATFORM_ORIGIN}/api/publisher/analytics**`, (route) => {
      const url = new URL(route.request().url());
      // The overview's own figures may still be on their way after sign-in.
      if (new URL(page.url()).pathname === '/publisher/analytics') {
        asked.push(url.searchParams.get('book_id') ?? '');
      }
      const one = url.searchParams.has('book_id');
      return answer(route, page, 200, {
        totals: { learners: 5, enrollments: 4, answers_30d: 10, correct_30d: 7, schools: 2 },
        daily: [{ day: today, answers: 10, correct: 7, learners: 3 }],
        weak_topics: [0.49, 0.5, 0.75].map((score, i) => ({
          topic: `Topic ${i}`,
          book_id: 'bk-a',
          avg_score: score,
          learner_count: 2,
        })),
        hard_questions: [
          {
            component_id: 'q1',
            book_id: 'bk-a',
            page_id: 'p1',
            stem: { en: '<p>Hard?</p>' },
            attempts: 0,
            correct: 0,
          },
        ],
        books: one ? [book('bk-b', 'Book B')] : [book('bk-a', 'Book A'), book('bk-b', 'Book B')],
      });
    });
    await page.route(`${PLATFORM_ORIGIN}/api/publisher/ai-usage**`, (route) =>
      answer(route, page, 200, {
        last_24h: { calls: 1 },
        last_30d: { calls: 3, input_tokens: 12000, output_tokens: 345, cost_cents: 1500 },
        daily: [{ day: today, calls: 3, cost_cents: 1500 }],
        by_agent: [
          { agent: 'wizard', calls: 2, cost_cents: 1000 },
          { agent: 'summarizer', calls: 1, cost_cents: 500 },
        ],
        by_model: [
          { model: 'model-a', calls: 3, input_tokens: 12000, output_tokens: 345, cost_cents: 1500 },
        ],
        recent: [],
      }),
    );

    await open(page, '/publisher/analytics');
    const meters = page.getByTestId('weak-topic').locator('.meter > span');
    await expect(meters.nth(0)).toHaveClass('bad');
    await expect(meters.nth(1)).toHaveClass('warn');
    await expect(meters.nth(2)).toHaveClass('ok');
    await expect(page.getByTestId('hard-question').locator('.meter > span')).toHaveClass('bad');
    await expect(page.getByTestId('hard-question')).toContainText('Hard?');
    await expect(page.getByTestId('hard-question')).toContainText('0%');
    await page.getByTestId('analytics-book').selectOption({ label: 'Book B' });
    await expect(page.getByTestId('book-row')).toHaveCount(1);
    await expect(page.getByTestId('analytics-book').locator('option')).toHaveText([
      'All books',
      'Book A',
      'Book B',
    ]);
    expect(asked).toEqual(['', 'bk-b']);

    await open(page, '/publisher/ai-cockpit');
    await expect(page.getByTestId('fig-cost30')).toHaveText('$15.00');
    await expect(page.getByTestId('ai-feature')).toHaveText([/PDF wizard/, /Summarizer/]);
    await expect(page.getByTestId('columns-readout')).toHaveText(
      '3 calls · $15.00 in the last 30 days',
    );
  });

  test('the studio pages fit a phone and a window, in English and Arabic', async ({ page }) => {
    test.setTimeout(120_000);
    await signInPublisher(page, 'publisher');
    const faults: string[] = [];
    for (const [size, lang] of [
      [PHONE, 'en'],
      [PHONE, 'ar'],
      [WINDOW, 'en'],
    ] as const) {
      await page.setViewportSize(size);
      await page.evaluate((code) => localStorage.setItem('lumetra.lang.v1', code), lang);
      for (const path of SCREENS) {
        await open(page, path);
        faults.push(...(await overflow(page)).map((f) => `${size.width} ${lang} ${path}: ${f}`));
      }
    }
    expect(faults).toEqual([]);
  });

  test('an editor reaches the branding from the navigation and saves it; a refusal says why', async ({
    page,
  }) => {
    await signInPublisher(page, 'editor');
    await page.getByTestId('shell-sidebar').getByRole('link', { name: 'Branded login' }).click();
    await expect(page).toHaveURL(/\/publisher\/branding$/);
    const message = page.getByTestId('branding-message');
    await page.getByTestId('branding-save').click();
    await expect(message).toHaveText('Saved. Your pages now use the new brand and theme.');

    await page.route(`${PLATFORM_ORIGIN}/api/tenant/branding**`, (route) =>
      route.request().method() === 'PATCH'
        ? answer(route, page, 403, {
            error: 'forbidden',
            message: 'Your role in this workspace may not change its branding.',
          })
        : route.fallback(),
    );
    await page.getByTestId('branding-save').click();
    await expect(message).toHaveText(
      "Your role doesn't allow this. Ask an owner of the workspace.",
    );
  });
});

/** Ends the session on this device, so another demo account can sign in. */
async function signOut(page: Page) {
  await page.evaluate(() => localStorage.clear());
}

/** Two chapters of plain English text, two pages each; every line is one sentence. */
const STORY_PAGES = [
  {
    heading: 'Chapter 1: Water',
    lines: [
      'Water boils at one hundred degrees Celsius at sea level.',
      'Frozen water becomes liquid when the temperature rises above zero.',
    ],
  },
  {
    heading: 'Rivers and lakes',
    lines: [
      'Rivers carry fresh water from the mountains down to the ocean.',
      'Lakes store rainwater for villages during the long summer.',
    ],
  },
  {
    heading: 'Chapter 2: Plants',
    lines: [
      'Plants use sunlight to turn water and carbon dioxide into sugar.',
      'The roots of a plant take minerals and water from the soil.',
    ],
  },
  {
    heading: 'Seeds and flowers',
    lines: [
      'Bees carry pollen from one flower to another flower nearby.',
      'Seeds travel with the wind before they settle into new ground.',
    ],
  },
];
const STORY_SENTENCES = STORY_PAGES.flatMap((p) => p.lines);

/** What the fields of a list hold, in order. */
function values(fields: Locator) {
  return fields.evaluateAll((els) => els.map((el) => (el as HTMLInputElement).value));
}

/** The option that turns a generated question's stem back into a sentence of the PDF. */
function rightOption(stem: string, options: readonly string[]): string {
  const fits = options.filter((o) => STORY_SENTENCES.includes(stem.replace('_____', o)));
  expect(fits, `exactly one option completes "${stem}"`).toHaveLength(1);
  return fits[0];
}

test.describe('a publisher turns a PDF into a book', () => {
  test.use(desktopRuntime);

  test('imports a generated PDF, finds it in the editor, publishes it, and a learner answers a generated question', async ({
    page,
  }) => {
    test.setTimeout(300_000);
    await signInPublisher(page, 'publisher');
    await page.goto('/publisher/wizard');
    await page
      .getByTestId('wizard-file')
      .setInputFiles(pdfFile('water-and-plants.pdf', textPdf(STORY_PAGES)));
    await page.getByTestId('wizard-next').click();
    await page.getByTestId('wizard-title-en').fill('Water and Plants');
    await page.getByTestId('wizard-qpp').fill('1');
    await page.getByTestId('wizard-qpp').press('Tab');
    await page.getByTestId('wizard-generate').click();
    // No AI service writes usable questions here: the offline generator makes every one.
    await expect(page.getByTestId('wizard-done')).toBeVisible({ timeout: 120_000 });
    await expect(page.getByTestId('wizard-summary')).toHaveText(
      '2 chapters · 4 pages · 4 questions · language: EN',
    );

    // The editor shows the chapters from the headings, their pages (a chapter's first page is
    // headed by the chapter's title), and a page's text and question.
    await page.getByTestId('wizard-open-editor').click();
    await expect(page).toHaveURL(/\/publisher\/curriculum\/book\/bk-[^/?]+$/);
    const bookId = /\/book\/([^/?]+)$/.exec(page.url())![1];
    await expect
      .poll(() => values(page.getByTestId('chapter-title')))
      .toEqual(['Chapter 1: Water', 'Chapter 2: Plants']);
    await expect
      .poll(() => values(page.getByTestId('page-title')))
      .toEqual(['Chapter 1: Water', 'Page 2', 'Chapter 2: Plants', 'Page 2']);
    await page.getByTestId('page-title').nth(2).focus();
    await expect(page.getByTestId('block-html')).toHaveValue(/Plants use sunlight/);
    await expect(page.getByTestId('block-stem')).toHaveValue(/_____/);
    await expect(page.getByTestId('book-status')).toHaveValue('draft');
    await page.getByTestId('book-status').selectOption('published');
    await page.getByTestId('save-meta').click();
    await expect(page.getByTestId('save-meta')).toBeDisabled();

    // The publisher's proof reader reads the new book and answers its first question right.
    await signOut(page);
    await signInLearner(page, 'learner21');
    await openReader(page, bookId);
    await expect(page.getByTestId('rich-text').first()).toContainText('Water boils');
    const quiz = page.getByTestId('quiz-card').first();
    const stem = (await quiz.locator('.stem').textContent())!.trim();
    const options = (await quiz.getByRole('radio').locator('.text').allTextContents()).map((o) =>
      o.trim(),
    );
    const saved = page.waitForResponse(
      (r) => r.url().endsWith('/me/answers') && r.request().method() === 'POST',
    );
    await quiz.getByRole('radio', { name: rightOption(stem, options), exact: true }).click();
    await expect(quiz.getByRole('status')).not.toHaveClass(/bad/);
    expect(((await (await saved).json()) as { correct: boolean }).correct).toBe(true);

    // The publisher's figures for the new book count that answer.
    await signOut(page);
    await signInPublisher(page, 'publisher');
    await open(page, '/publisher/analytics');
    await page.getByTestId('analytics-book').selectOption({ label: 'Water and Plants' });
    await expect(page.getByTestId('book-row')).toHaveCount(1);
    await expect(page.getByTestId('fig-answers30')).toHaveText('1');
    await expect(page.getByTestId('fig-learners')).toHaveText('1');
  });
});
