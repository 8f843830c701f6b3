import { Browser, Page } from '@playwright/test';

import { desktopPage, desktopRuntime, expect, openReader, signInLearner, test } from './desktop';

/** Another window of the same learner: its own browser context, as a second device. */
async function secondDevice(browser: Browser, baseURL: string, origin: string, who: string) {
  const context = await browser.newContext({ ...desktopRuntime, baseURL, serviceWorkers: 'block' });
  const page = await desktopPage(await context.newPage(), origin);
  await signInLearner(page, who);
  return page;
}

const lobbyXp = (page: Page) => page.getByTestId('lobby-xp');
const rootStyle = (page: Page, property: string) =>
  page.evaluate((name) => document.documentElement.style.getPropertyValue(name), property);

test.describe('what follows the learner from window to window', () => {
  test.use(desktopRuntime);

  test('XP earned in one window shows in another of the same learner after a load', async ({
    page,
    browser,
    baseURL,
    serverOrigin,
  }) => {
    // learner19@ has answered nothing yet.
    await signInLearner(page, 'learner19');
    await expect(lobbyXp(page)).toHaveText('0');
    const other = await secondDevice(browser, baseURL ?? '', serverOrigin, 'learner19');
    await expect(lobbyXp(other)).toHaveText('0');

    await openReader(page, 'bk-light', 'bk-light-c3-p1');
    const prism = page.getByTestId('quiz-card').filter({
      hasText: 'What does a prism do to white light?',
    });
    const saved = page.waitForResponse(
      (response) =>
        response.url().endsWith('/api/me/answers') && response.request().method() === 'POST',
    );
    await prism.getByRole('radio', { name: 'Splits it into colours', exact: true }).click();
    const reply = (await (await saved).json()) as { xp: number; game: { xp: number } };
    expect(reply.xp).toBe(10);
    expect(reply.game.xp).toBe(10);

    await page.goto('/study');
    await expect(lobbyXp(page)).toHaveText('10');
    await expect(page.getByTestId('lobby-streak')).toHaveText('1');

    await other.reload();
    await expect(other.getByTestId('game-card')).not.toHaveAttribute('aria-busy', 'true');
    await expect(lobbyXp(other)).toHaveText('10');
    await expect(other.getByTestId('lobby-streak')).toHaveText('1');
    await other.context().close();
  });

  test('a chosen theme stays applied and marked after a restart', async ({ page }) => {
    await signInLearner(page, 'learner9');
    await page.goto('/study/settings');
    const ochre = page.getByTestId('theme-warm-ochre');
    await ochre.click();
    await expect(ochre).toHaveAttribute('aria-pressed', 'true');
    expect(await rootStyle(page, '--paper')).toBe('#fdf6ec');
    const accent = await rootStyle(page, '--accent');

    await page.reload();
    await expect(ochre).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByTestId('theme-default')).toHaveAttribute('aria-pressed', 'false');
    await expect.poll(() => rootStyle(page, '--paper')).toBe('#fdf6ec');
    expect(await rootStyle(page, '--accent')).toBe(accent);

    // Back to the school's theme, which a restart keeps as well.
    await page.getByTestId('theme-default').click();
    await page.reload();
    await expect(page.getByTestId('theme-default')).toHaveAttribute('aria-pressed', 'true');
    await expect.poll(() => rootStyle(page, '--paper')).not.toBe('#fdf6ec');
  });
});
