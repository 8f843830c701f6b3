// The desktop runtime in Chromium: a stand-in for the host's command bridge,
// and the platform origin compiled into the client pointed at the test server.
import { Locator, Page, Route, test as base, expect } from '@playwright/test';

/** The backend origin the client calls in a native runtime (angular.json `define`). */
export const PLATFORM_ORIGIN = 'http://127.0.0.1:8787';
export const DEMO_PASSWORD = 'quillara-demo';

export const demo = (who: string) => `${who}@demo.quillara.test`;

/** Runs in the page before the client: the host bridge with an in-memory secure store. */
function installHost() {
  const secure = new Map<string, string>();
  const progress = { received: 0, total: 0 };
  (window as unknown as { __QUILLARA_HOST__: unknown }).__QUILLARA_HOST__ = {
    invoke: async (command: string, args: Record<string, string> = {}) => {
      switch (command) {
        case 'app_version':
          return '0.2.10';
        case 'update_progress':
          return { ...progress };
        case 'secure_get':
          return secure.get(args['key']) ?? null;
        case 'secure_set':
          secure.set(args['key'], args['value']);
          return null;
        case 'secure_remove':
          secure.delete(args['key']);
          return null;
        default:
          throw new Error(`unknown command ${command}`);
      }
    },
  };
}

/** The CORS headers an allowed origin receives, for replies made up in the page's own origin. */
function corsFor(page: Page, fallback: string): Record<string, string> {
  return {
    'access-control-allow-origin': new URL(page.url() || fallback).origin,
    'access-control-allow-credentials': 'true',
  };
}

/** Answers a platform call with a made-up JSON reply. */
export function answer(route: Route, page: Page, status: number, body: unknown) {
  return route.fulfill({
    status,
    contentType: 'application/json',
    headers: corsFor(page, route.request().url()),
    body: JSON.stringify(body),
  });
}

/** Platform paths whose replies stream in piece by piece. */
const STREAMED = ['/api/ai/chat/stream'];

/**
 * Sends the client's platform calls to the test server. The reply is fetched
 * outside the page and handed back with the CORS headers of an allowed origin,
 * so that the test does not depend on which origins the server admits.
 */
async function routePlatform(page: Page, serverOrigin: string) {
  await page.route(`${PLATFORM_ORIGIN}/**`, async (route) => {
    const request = route.request();
    const url = serverOrigin + request.url().slice(PLATFORM_ORIGIN.length);
    if (STREAMED.some((path) => url.startsWith(`${serverOrigin}${path}`))) {
      // A fetched reply arrives whole; these go on to the server so they stream.
      await route.continue({ url });
      return;
    }
    try {
      const response = await route.fetch({ url });
      await route.fulfill({
        response,
        headers: { ...response.headers(), ...corsFor(page, serverOrigin) },
      });
    } catch {
      await route.abort('failed');
    }
  });
}

/** Makes a page of another browser context (a second user) run the desktop runtime too. */
export async function desktopPage(page: Page, serverOrigin: string) {
  await page.addInitScript(installHost);
  await routePlatform(page, serverOrigin);
  return page;
}

export const test = base.extend<{ serverOrigin: string }>({
  serverOrigin: async ({ baseURL }, use) => {
    await use(new URL(baseURL ?? '').origin);
  },
  page: async ({ page, serverOrigin }, use) => {
    await page.addInitScript(installHost);
    await routePlatform(page, serverOrigin);
    await use(page);
  },
});

export { expect };

/**
 * Options for the files that run the desktop runtime. The browser edition's
 * content policy, which the server sends with the page, admits only its own
 * origin; the host's packaged client admits the platform origin instead.
 */
export const desktopRuntime = { bypassCSP: true };

/** Signs in through the general sign-in page. */
export async function signIn(page: Page, email: string, password = DEMO_PASSWORD) {
  await page.goto('/login');
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
}

/**
 * Signs a demo learner in and waits for the lobby. The shell's card asking to
 * allow notifications sits over the lower right corner; it is put off whenever
 * it shows up.
 */
export async function signInLearner(page: Page, who: string) {
  const card = page.getByTestId('permission-card');
  await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
  await signIn(page, demo(who));
  await expect(page).toHaveURL(/\/study$/);
  // The lobby's XP and streak are the server's once the card is no longer busy.
  await expect(page.getByTestId('game-card')).not.toHaveAttribute('aria-busy', 'true');
}

/** Opens a book in the reader, at a page when one is named. */
export async function openReader(page: Page, bookId: string, pageId?: string) {
  await page.goto(`/study/book/${bookId}${pageId ? `?page=${pageId}` : ''}`);
  await expect(page.getByTestId('reader')).toBeVisible();
}

/** Chooses an option on a quiz card and waits for the server to store the answer. */
export async function choose(page: Page, card: Locator, option: string) {
  const saved = page.waitForResponse(
    (response) =>
      response.url().endsWith('/api/me/answers') && response.request().method() === 'POST',
  );
  await card.getByRole('radio', { name: option, exact: true }).click();
  expect((await saved).status()).toBeLessThan(300);
}
