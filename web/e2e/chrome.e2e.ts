import { desktopRuntime, demo, expect, signIn, test } from './desktop';

test.describe('application chrome in the desktop runtime', () => {
  test.use(desktopRuntime);

  test('Arabic lays the page out right to left', async ({ page }) => {
    await page.goto('/login');
    await page.getByRole('button', { name: /Language/ }).click();
    await page.getByRole('menuitemradio', { name: /العربية/ }).click();
    await expect(page.locator('html')).toHaveAttribute('dir', 'rtl');
    await expect(page.locator('html')).toHaveAttribute('lang', 'ar');
    const hero = await page.locator('.hero').boundingBox();
    const form = await page.locator('form').boundingBox();
    expect(hero!.x).toBeGreaterThan(form!.x);
  });

  test('the English pricing page reads left to right inside an Arabic interface', async ({
    page,
  }) => {
    await page.goto('/login');
    await page.evaluate(() => localStorage.setItem('lumetra.lang.v1', 'ar'));
    await page.goto('/pricing');
    await expect(page.locator('html')).toHaveAttribute('dir', 'rtl');
    const content = page.getByTestId('pricing');
    await expect(content).toHaveAttribute('dir', 'ltr');
    // Sentences end at the right: a full stop would otherwise land at the left.
    const directions = await content
      .locator('h1, h2, p')
      .evaluateAll((els) => [...new Set(els.map((el) => getComputedStyle(el).direction))]);
    expect(directions).toEqual(['ltr']);
  });

  test('g then p opens the progress of a learner', async ({ page }) => {
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);
    // The shortcut keys are only heard once the shell has started; on a busy
    // machine that may be after the address has changed.
    await expect(async () => {
      await page.keyboard.press('g');
      await page.keyboard.press('p');
      await expect(page).toHaveURL(/\/study\/progress$/, { timeout: 2_000 });
    }).toPass();
  });

  test('? types into a field and opens the help elsewhere', async ({ page }) => {
    await page.goto('/login');
    await page.getByLabel('Email').pressSequentially('who?');
    await expect(page.getByLabel('Email')).toHaveValue('who?');
    await expect(page.getByRole('dialog')).toBeHidden();

    await page.locator('h1').click();
    await page.keyboard.press('?');
    const dialog = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await expect(dialog).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(dialog).toBeHidden();
  });

  test('an unknown legal document offers the privacy policy', async ({ page }) => {
    await page.goto('/legal/unknown');
    await expect(page.getByText('Not found.')).toBeVisible();
    await page.getByRole('link', { name: 'Privacy →' }).click();
    await expect(page.getByRole('heading', { name: 'Privacy Policy (GDPR)' })).toBeVisible();
    await expect(page).toHaveTitle('Quillara — Legal');
  });

  test('the not-found page offers ways on', async ({ page }) => {
    await page.goto('/no/such/page');
    await expect(page.getByRole('heading', { name: "This page doesn't exist" })).toBeVisible();
    await expect(page).toHaveTitle('Quillara — Page not found');
    await page.getByRole('button', { name: 'Go back' }).click();
    await expect(page).toHaveURL(/\/login$/);

    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);
    await page.goto('/no/such/page');
    await page.getByRole('link', { name: /My home/ }).click();
    await expect(page).toHaveURL(/\/study$/);
  });
});
