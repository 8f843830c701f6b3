import { readFileSync } from 'node:fs';

import { Page } from '@playwright/test';

import { demo, desktopRuntime, expect, signIn, test } from './desktop';

/** The demo publisher's draft book; no other story reads it. */
const DRAFT_BOOK = 'bk-weather';
const STEM_EN = 'Which instrument measures air pressure?';
const STEM_TR = 'Hava basıncını hangi alet ölçer?';

async function signOut(page: Page) {
  await page.evaluate(() => localStorage.clear());
}

async function signInEditor(page: Page) {
  const card = page.getByTestId('permission-card');
  await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
  await signIn(page, demo('editor'));
  await expect(page).toHaveURL(/\/publisher/, { timeout: 30_000 });
}

/** Content wider than the screen, on the page itself or in the shell's main area. */
function overflow(page: Page) {
  return page.evaluate(() =>
    [document.documentElement, document.querySelector('main')]
      .filter((el): el is HTMLElement => el !== null)
      .filter((el) => el.scrollWidth > el.clientWidth)
      .map((el) => `${el.tagName} ${el.scrollWidth - el.clientWidth} px`),
  );
}

test.describe('an editor publishes a page that a learner then answers', () => {
  test.use(desktopRuntime);
  test.setTimeout(300_000);

  test('edit in two languages, publish, read, answer, and find it in the question bank', async ({
    page,
  }) => {
    await signInEditor(page);
    await page.goto('/publisher/curriculum');
    const card = page
      .getByTestId('book-card')
      .filter({ has: page.locator(`a[href$="/${DRAFT_BOOK}"]`) });
    await expect(card.getByTestId('book-status')).toHaveText('Draft');
    await card.getByTestId('open-editor').click();
    await expect(page).toHaveURL(new RegExp(`/publisher/curriculum/book/${DRAFT_BOOK}$`));

    // A new page in the first chapter, selected at once.
    const created = page.waitForResponse(
      (response) =>
        response.url().endsWith('/content/pages') && response.request().method() === 'POST',
    );
    await page.getByTestId('add-page').first().click();
    const pageId = ((await (await created).json()) as { id: string }).id;
    await expect(page.getByTestId('pick-page')).toHaveCount(0);
    await expect(page.getByTestId('empty-page')).toBeVisible();

    await page.getByTestId('add-rich-text').click();
    const text = page.getByTestId('block').filter({ has: page.getByTestId('block-html') });
    await text.getByTestId('block-html').fill('<p>A barometer weighs the air above us.</p>');
    await text.getByTestId('block-save').click();
    await expect(text.getByTestId('block-save')).toBeDisabled();

    await page.getByTestId('add-quiz-mcq').click();
    const question = page.getByTestId('block').filter({ has: page.getByTestId('block-stem') });
    await question.getByTestId('block-stem').fill(STEM_EN);
    const options = question.getByTestId('option-text');
    await options.nth(0).fill('Barometer');
    await options.nth(1).fill('Thermometer');
    await page.getByTestId('lang-tr').click();
    await expect(question.getByTestId('block-stem')).toHaveValue('');
    await question.getByTestId('block-stem').fill(STEM_TR);
    await options.nth(0).fill('Barometre');
    await options.nth(1).fill('Termometre');
    await page.getByTestId('lang-en').click();
    await expect(question.getByTestId('block-stem')).toHaveValue(STEM_EN);
    await question.getByTestId('block-save').click();
    await expect(question.getByTestId('block-save')).toBeDisabled();
    await expect(question).not.toHaveClass(/dirty/);

    await page.getByTestId('book-status').selectOption('published');
    await page.getByTestId('save-meta').click();
    await expect(page.getByTestId('save-meta')).toBeDisabled();

    // What was saved is what a reload shows.
    await page.goto(`/publisher/curriculum/book/${DRAFT_BOOK}/page/${pageId}`);
    await expect(page).toHaveURL(new RegExp(`\\?page=${pageId}$`));
    await expect(page.getByTestId('book-status')).toHaveValue('published');
    await expect(page.getByTestId('block-stem')).toHaveValue(STEM_EN);
    await page.getByTestId('lang-tr').click();
    await expect(page.getByTestId('block-stem')).toHaveValue(STEM_TR);

    // The learner reads the new page and answers its question.
    await signOut(page);
    await signIn(page, demo('learner15'));
    // A first sign-in on a busy machine may take longer than an assertion's default wait.
    await expect(page).toHaveURL(/\/study$/, { timeout: 30_000 });
    await page.goto(`/study/book/${DRAFT_BOOK}?page=${pageId}`);
    await expect(page.getByTestId('reader')).toBeVisible({ timeout: 30_000 });
    await expect(page.getByText('A barometer weighs the air above us.')).toBeVisible();
    const quiz = page.getByTestId('quiz-card').filter({ hasText: STEM_EN });
    await quiz.getByRole('radio', { name: 'Barometer' }).click();
    // The learner reads in their own language; a right answer is the status without the bad mark.
    await expect(quiz.getByRole('status')).toBeVisible();
    await expect(quiz.getByRole('status')).not.toHaveClass(/bad/);

    // The question bank lists it, and its CSV row says the same.
    await signOut(page);
    await signInEditor(page);
    await page.goto('/publisher/questions');
    await page.getByTestId('qbank-search').fill('INSTRUMENT');
    const item = page.getByTestId('question');
    await expect(item).toHaveCount(1);
    await expect(item.getByTestId('question-stem')).toHaveText(STEM_EN);
    await expect(item.getByTestId('question-issue')).toHaveCount(0);
    await expect(item.getByTestId('question-edit')).toHaveAttribute(
      'href',
      new RegExp(`page=${pageId}`),
    );

    const download = page.waitForEvent('download');
    await page.getByTestId('export-csv').click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^questions-\d{4}-\d{2}-\d{2}\.csv$/);
    const csv = readFileSync((await file.path())!, 'utf8');
    expect(csv.startsWith('\uFEFF')).toBe(true);
    const lines = csv.slice(1).split('\n');
    expect(lines).toHaveLength(2);
    expect(lines[0]).toBe(
      '"Book","Chapter","Page","Question type","Question","Options","Correct answer"',
    );
    expect(lines[1]).toContain(
      `"Multiple choice","${STEM_EN}","Barometer | Thermometer","Barometer"`,
    );

    // The three studio screens fit a phone.
    await page.setViewportSize({ width: 390, height: 844 });
    for (const path of [
      '/publisher/curriculum',
      `/publisher/curriculum/book/${DRAFT_BOOK}?page=${pageId}`,
      '/publisher/questions',
    ]) {
      await page.goto(path);
      await expect(page.locator('main lmt-loading-line')).toHaveCount(0);
      await page.waitForLoadState('networkidle');
      expect(await overflow(page), path).toEqual([]);
    }
  });
});
