import { expect, test } from '@playwright/test';

test.describe('browser edition', () => {
  test('boots under its content policy without violations', async ({ page }) => {
    const violations: string[] = [];
    page.on('console', (msg) => {
      if (/Content Security Policy|Refused to/i.test(msg.text())) violations.push(msg.text());
    });
    const response = await page.goto('/auth/reset');
    expect(response?.status()).toBe(200);
    const csp = response?.headers()['content-security-policy'] ?? '';
    expect(csp).toMatch(/^default-src 'self'; script-src 'self'/);
    expect(csp).toContain("frame-src 'none'");
    await expect(page.getByRole('heading', { name: 'Reset your password' })).toBeVisible();
    await expect(page).toHaveTitle('Quillara — Password reset');
    expect(violations).toEqual([]);
  });

  test('sends every application address to the download page', async ({ page }) => {
    await page.goto('/study/some/deep/link');
    await expect(page).toHaveURL(/\/download$/);
    await page.goto('/login');
    await expect(page).toHaveURL(/\/download$/);
  });

  test('the English download page reads left to right inside an Arabic interface', async ({
    page,
  }) => {
    await page.goto('/download');
    await page.evaluate(() => localStorage.setItem('lumetra.lang.v1', 'ar'));
    await page.reload();
    await expect(page.locator('html')).toHaveAttribute('dir', 'rtl');
    const content = page.getByTestId('download');
    await expect(content).toHaveAttribute('dir', 'ltr');
    await expect(content.getByRole('heading', { level: 1 })).toHaveText('Quillara is an app');
    // The lead ends in a full stop, which would otherwise land at the left.
    const directions = await content
      .locator('h1, h2, p, li')
      .evaluateAll((els) => [...new Set(els.map((el) => getComputedStyle(el).direction))]);
    expect(directions).toEqual(['ltr']);
  });
});
