import { Page } from '@playwright/test';

import { demo, desktopRuntime, expect, signIn, test } from './desktop';

/**
 * Addresses that links, tabs or shortcuts will lead to once their feature is
 * built. Until then their links stay hidden, and each of them must still end
 * on the not-found page: a feature that adds one of these pages removes it
 * from this list, and its links appear on their own.
 */
const PAGES_TO_COME: string[] = [];

/** Every role of the demo data, with the account that holds it and its home. */
const ACCOUNTS: [role: string, who: string, home: RegExp][] = [
  ['learner', 'learner', /\/study$/],
  ['teacher', 'teacher', /\/teacher\/classes$/],
  ['school administrator', 'admin', /\/teacher\/classes$/],
  ['publisher owner', 'publisher', /\/publisher\/overview$/],
  ['publisher editor', 'editor', /\/publisher\/overview$/],
  ['parent', 'parent', /\/parent$/],
  ['coach', 'coach', /\/coach$/],
  ['platform administrator', 'super', /\/platform$/],
];

/**
 * The tag of the page the router shows, once it shows one: the element the
 * root outlet inserts after itself (the root's own chrome comes after it).
 */
async function routedPage(page: Page): Promise<string> {
  const tag = await page.waitForFunction(() =>
    document
      .querySelector('lmt-root > router-outlet + :not(lmt-toasts, lmt-install-banner)')
      ?.tagName.toLowerCase(),
  );
  return (await tag.jsonValue()) ?? '';
}

async function landsOnPage(page: Page, href: string): Promise<boolean> {
  await page.goto(href);
  return (await routedPage(page)) !== 'lmt-not-found';
}

/** The application's own addresses among the page's links, without repeats. */
async function internalLinks(page: Page): Promise<string[]> {
  const hrefs = await page
    .locator('a[href^="/"]')
    .evaluateAll((links) => links.map((link) => link.getAttribute('href') ?? ''));
  return [...new Set(hrefs)];
}

/** The `g` letters and whether `/` is bound, as the shortcut help lists them. */
async function listedShortcuts(page: Page): Promise<{ letters: string[]; search: boolean }> {
  await page.keyboard.press('?');
  const dialog = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  await expect(dialog).toBeVisible();
  const keys = await dialog
    .locator('dt')
    .evaluateAll((terms) =>
      terms.map((term) => [...term.querySelectorAll('kbd')].map((kbd) => kbd.textContent ?? '')),
    );
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();
  return {
    letters: keys.filter((k) => k.length === 2 && k[0] === 'G').map((k) => k[1].toLowerCase()),
    search: keys.some((k) => k.length === 1 && k[0] === '/'),
  };
}

/** Where a key sequence at the home page leads, or null when it stays there. */
async function followKeys(page: Page, home: string, keys: string[]): Promise<string | null> {
  await page.goto(home);
  await routedPage(page);
  for (const key of keys) await page.keyboard.press(key);
  if (keys.join('') === 'gh') return null;
  await page.waitForURL((url) => url.pathname !== new URL(home, url).pathname);
  const url = new URL(page.url());
  return url.pathname + url.search;
}

test.describe('no link leads to the not-found page', () => {
  test.use(desktopRuntime);

  test('the pages still to come have no page yet', async ({ page }) => {
    test.setTimeout(180_000);
    const built: string[] = [];
    for (const href of PAGES_TO_COME) if (await landsOnPage(page, href)) built.push(href);
    expect(built, 'these pages exist now: take them off PAGES_TO_COME').toEqual([]);
  });

  for (const [role, who, home] of ACCOUNTS) {
    test(`the ${role}’s shell, home page and shortcuts`, async ({ page }) => {
      test.setTimeout(300_000);
      const card = page.getByTestId('permission-card');
      await page.addLocatorHandler(card, () =>
        card.getByRole('button', { name: 'Not now' }).click(),
      );
      await signIn(page, demo(who));
      await expect(page).toHaveURL(home);
      const homePath = new URL(page.url()).pathname;
      await routedPage(page);

      // The shell and the home page, then one step further: the pages they lead to.
      const checked = new Set<string>([homePath]);
      const deadEnds: string[] = [];
      const queue = await internalLinks(page);
      const firstLevel = new Set(queue);
      while (queue.length > 0) {
        const href = queue.shift()!;
        if (checked.has(href)) continue;
        checked.add(href);
        if (!(await landsOnPage(page, href))) {
          deadEnds.push(href);
          continue;
        }
        if (firstLevel.has(href)) {
          for (const next of await internalLinks(page)) if (!checked.has(next)) queue.push(next);
        }
      }

      await page.goto(homePath);
      await routedPage(page);
      const { letters, search } = await listedShortcuts(page);
      const sequences = [...letters.map((letter) => ['g', letter]), ...(search ? [['/']] : [])];
      for (const keys of sequences) {
        const target = await followKeys(page, homePath, keys);
        if (target !== null && !(await landsOnPage(page, target))) {
          deadEnds.push(`${keys.join(' ')} → ${target}`);
        }
      }

      expect(deadEnds, `links of the ${role} that end on the not-found page`).toEqual([]);
    });
  }
});
