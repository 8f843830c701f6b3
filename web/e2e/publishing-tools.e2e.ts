import { Page } from '@playwright/test';

import { PLATFORM_ORIGIN, answer, demo, desktopRuntime, expect, signIn, test } from './desktop';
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
    await page.route(`${PLATFORM_ORIGIN}/api/wizard/pdf-import`, async (route) => {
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
      asked.push(url.searchParams.get('book_id') ?? '');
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
    await page.route(`${PLATFORM_ORIGIN}/api/publisher/ai-usage`, (route) =>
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
});
