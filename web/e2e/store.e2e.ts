import { expect, test as browserTest } from '@playwright/test';
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { desktopRuntime, signInLearner, test } from './desktop';

const PACKAGE = 'Quillara-linux-amd64.deb';

browserTest.describe('download site in a plain browser', () => {
  browserTest(
    'an unknown address lands on the download page, which offers the Linux package as built',
    async ({ page }) => {
      const dir = process.env['QUILLARA_PACKAGE_DIR'];
      expect(dir, 'run.mjs hands in the build’s package folder (make package)').toBeTruthy();
      const file = path.join(dir ?? '', PACKAGE);
      const size = statSync(file).size;

      await page.goto('/some/unknown/path');
      await expect(page).toHaveURL(/\/download$/);
      await expect(page).toHaveTitle(/Download/);

      // Chromium on Linux: the Linux package is this device's card and heads the list.
      const mine = page.getByTestId('download-mine');
      await expect(mine.getByRole('heading', { name: 'Linux' })).toBeVisible();
      await expect(mine.getByTestId('download-size')).toHaveText(
        `${PACKAGE} · ${(size / 1024 / 1024).toFixed(1)} MB`,
      );
      await expect(page.locator('[data-testid^="platform-"]').first()).toHaveAttribute(
        'data-testid',
        'platform-linux',
      );
      // Both ways onto Linux: the package itself, or this site's APT source first.
      const ways = mine.getByTestId('linux-install');
      await expect(ways).toContainText(`sudo apt install ./${PACKAGE}`);
      const origin = new URL(page.url()).origin;
      await expect(ways).toContainText(`${origin}/downloads/apt/quillara.sources`);
      await expect(ways).toContainText('sudo apt update && sudo apt install quillara');
      await expect(page.getByTestId('platform-linux').getByTestId('linux-install')).toHaveCount(0);
      // Installers the site does not serve are not offered.
      await expect(page.getByTestId('platform-windows')).toContainText('Coming soon');
      await expect(page.getByTestId('platform-ios')).toContainText('App Store');

      const [download] = await Promise.all([
        page.waitForEvent('download'),
        mine.getByTestId('download-button').click(),
      ]);
      expect(download.suggestedFilename()).toBe(PACKAGE);
      const saved = await download.path();
      expect(readFileSync(saved).equals(readFileSync(file))).toBe(true);
    },
  );
});

test.describe('storefront in the desktop runtime', () => {
  test.use(desktopRuntime);

  test('a learner with an empty shelf finds a book and asks for a quote', async ({ page }) => {
    await signInLearner(page, 'shopper');
    await page.getByTestId('empty-shelf').click();
    await expect(page).toHaveURL(/\/marketplace$/);
    await expect(page.getByTestId('market-book').first()).toBeVisible();

    await page.getByTestId('market-search').fill('  HARBOR ');
    await expect(page.getByTestId('market-book')).toHaveCount(1);
    await page.getByRole('link', { name: 'Poems of the Harbor' }).first().click();
    await expect(page).toHaveURL(/\/marketplace\/bk-harbor-poems$/);
    await expect(page.getByTestId('book-title')).toHaveText('Poems of the Harbor');
    await expect(page.getByText('By Ivo Sands')).toBeVisible();
    // Not enrolled: no library box.
    await expect(page.getByTestId('book-in-library')).toHaveCount(0);

    await page.getByTestId('book-add').click();
    await expect(page.getByTestId('quote-count')).toHaveText('1');
    await page.getByTestId('book-in-list').click();
    await expect(page).toHaveURL(/\/cart$/);

    const seats = page.getByTestId('cart-seats');
    await seats.fill('25000');
    await seats.press('Tab');
    await expect(seats).toHaveValue('10000');
    // The page takes the clamped count a frame later; typing before that would be overwritten.
    await expect(page.getByTestId('cart-request')).toHaveValue(/: 10000 learners/);
    await seats.fill('24');
    await seats.press('Tab');
    await expect(page.getByTestId('cart-request')).toHaveValue(
      [
        'Hello Quillara team,',
        '',
        "We'd like a quote for these books:",
        '',
        '- Poems of the Harbor: 24 learners (book ID bk-harbor-poems)',
        '',
        'School:',
        'Country:',
        'Contact person:',
        '',
        'Thank you.',
      ].join('\n'),
    );
    await expect(page.getByTestId('cart-email')).toHaveAttribute(
      'href',
      /^mailto:sales@quillara\.example\?subject=Quote%20request%20%E2%80%94%20Quillara&body=Hello/,
    );
  });

  test('a visitor follows a public profile to its publisher’s page', async ({ page }) => {
    await page.goto('/u/paula-inkwell');
    await expect(page.getByTestId('profile-name')).toHaveText('Paula Inkwell');
    await expect(page.getByText('Publisher at Inkwell Editions')).toBeVisible();
    await page.getByRole('link', { name: 'Inkwell Editions' }).click();

    await expect(page).toHaveURL(/\/publisher\/inkwell$/);
    await expect(page.getByTestId('publisher-name')).toHaveText('Inkwell Editions');
    await expect(page.getByTestId('publisher-about')).toContainText('secondary schools');
    // Published books only: the studio's drafts stay out (other stories may publish one).
    await expect(page.getByRole('link', { name: 'Light and Colour' }).first()).toBeVisible();
    await expect(page.getByRole('link', { name: 'inkwell.example' })).toHaveAttribute(
      'href',
      'https://inkwell.example',
    );

    // A profile its owner keeps hidden reads like an unknown address.
    await page.goto('/u/tomas-berg');
    await expect(page.getByTestId('profile-private')).toContainText('no public profile');
    await expect(page.getByTestId('profile-name')).toHaveCount(0);
  });
});
