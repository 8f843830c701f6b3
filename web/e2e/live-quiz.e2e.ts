import { Browser, Page } from '@playwright/test';

import { demo, desktopPage, desktopRuntime, expect, signIn, signInLearner, test } from './desktop';

/** A second user's window: its own browser context running the desktop runtime. */
async function learnerWindow(browser: Browser, baseURL: string, origin: string, who: string) {
  const context = await browser.newContext({ ...desktopRuntime, baseURL, serviceWorkers: 'block' });
  const page = await desktopPage(await context.newPage(), origin);
  await signInLearner(page, who);
  return page;
}

const ranking = (page: Page) => page.getByTestId('live-ranking').locator('li');
const option = (page: Page, text: string) =>
  page.getByTestId('live-option').filter({ hasText: text });

test.describe('a live quiz in class', () => {
  test.use(desktopRuntime);
  test.setTimeout(120_000);

  test('a teacher runs a room that two learners play to the same final ranking', async ({
    page,
    browser,
    baseURL,
    serverOrigin,
  }) => {
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('teacher'));
    await expect(page).toHaveURL(/\/teacher/);
    await page.goto('/teacher/live-quiz');

    // An own question first, then one from a book.
    await page.getByTestId('live-own-stem').fill('2 + 2 = ?');
    await page.getByTestId('live-own-option').nth(0).fill('4');
    await page.getByTestId('live-own-option').nth(2).fill('5');
    await page.getByTestId('live-own-add').click();
    await page.getByTestId('live-book').selectOption('bk-light');
    await page.getByTestId('live-candidate').first().check();
    await expect(page.getByTestId('live-picked').locator('li')).toHaveCount(2);
    await expect(page.getByTestId('live-title')).not.toHaveValue('');
    await page.getByTestId('live-open').click();
    const pin = (await page.getByTestId('live-big-pin').textContent())?.trim() ?? '';
    expect(pin).toMatch(/^\d{6}$/);

    const ada = await learnerWindow(browser, baseURL ?? '', serverOrigin, 'learner');
    const bob = await learnerWindow(browser, baseURL ?? '', serverOrigin, 'learner2');
    for (const [learner, name] of [
      [ada, 'Ada'],
      [bob, 'Bob'],
    ] as const) {
      await learner.getByTestId('live-card').click();
      await expect(learner).toHaveURL(/\/study\/live-quiz/);
      await learner.getByTestId('live-code').fill(`${pin.slice(0, 3)}-${pin.slice(3)}x`);
      await expect(learner.getByTestId('live-code')).toHaveValue(pin);
      await learner.getByTestId('live-name').fill(name);
      await learner.getByTestId('live-join').click();
      await expect(learner.getByText("You're in!")).toBeVisible();
    }
    await expect(page.getByTestId('live-players').locator('li')).toHaveCount(2);
    await page.getByTestId('live-start').click();

    // Ada answers right and reloads her tab: her answer stays.
    await option(ada, '4').click();
    await expect(ada.getByTestId('live-answer-sent')).toBeVisible();
    await ada.reload();
    await expect(option(ada, '4')).toHaveAttribute('aria-pressed', 'true');
    await expect(option(ada, '5')).toBeDisabled();

    // Bob answers wrong; with everybody in, the room reveals by itself.
    await expect(page.getByTestId('live-answered')).toContainText('1 of 2 players answered');
    await option(bob, '5').click();
    await expect(page.getByTestId('live-reveal-view')).toBeVisible();
    await expect(ada.getByTestId('live-result')).toContainText('Correct!');
    await expect(ada.getByTestId('live-rank')).toContainText("You're number 1 of 2");
    await expect(bob.getByTestId('live-result')).toContainText('Not this time');
    await expect(bob.getByTestId('live-rank')).toContainText("You're number 2 of 2");

    // The book question: nobody answers, the teacher shows the answer and then the results.
    await page.getByTestId('live-next').click();
    await page.getByTestId('live-reveal').click();
    await expect(page.getByTestId('live-next')).toContainText('Show results');
    await page.getByTestId('live-next').click();

    const final = [page, ada, bob];
    for (const screen of final) {
      await expect(ranking(screen)).toHaveCount(2);
      await expect(ranking(screen).first()).toContainText('Ada');
      await expect(ranking(screen).nth(1)).toContainText('Bob');
    }
    const texts = await Promise.all(final.map((screen) => ranking(screen).allInnerTexts()));
    expect(texts[1]).toEqual(texts[0]);
    expect(texts[2]).toEqual(texts[0]);
    await expect(ada.getByTestId('live-final-rank')).toContainText('number 1 of 2');

    await ada.context().close();
    await bob.context().close();
  });
});
