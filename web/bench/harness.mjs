// What the client benchmarks share: their arguments, the desktop runtime they
// stand in for (Debian's headless Chromium, the host bridge, the backend origin
// the native client calls, answered by the reference server), signing in, and
// the median they print.
import { chromium } from 'playwright-core';

import { CHROMIUM_LAUNCH } from '../e2e/chromium.mjs';

/** The backend origin the client calls in a native runtime (angular.json `define`). */
export const PLATFORM_ORIGIN = 'http://127.0.0.1:8787';

/**
 * The reference server's origin and the counts a benchmark takes from its
 * command line, in the order of `defaults`; exits with its usage without an origin.
 */
export function benchArgs(script, defaults) {
  const [origin, ...given] = process.argv.slice(2);
  const names = Object.keys(defaults);
  if (!origin) {
    const optional = names.map((name) => ` [${name}]`).join('');
    console.error(`usage: node ${script} <server origin>${optional}`);
    process.exit(2);
  }
  return Object.fromEntries([
    ['origin', origin],
    ...names.map((name, i) => [name, Number(given[i] ?? defaults[name])]),
  ]);
}

export const verbose = Boolean(process.env.QUILLARA_BENCH_VERBOSE);

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

/** Prints a benchmark line: the median of `samples`, in milliseconds. */
export function printMedian(name, samples, note = '') {
  console.log(`bench: ${name} ${Math.round(median(samples))} ms${note}`);
}

/** Runs in the page before the client: the host bridge of the desktop runtime. */
function installHostBridge() {
  const secure = new Map();
  window.__QUILLARA_HOST__ = {
    invoke: async (command, args = {}) => {
      switch (command) {
        case 'app_version':
          return '0.2.10';
        case 'update_progress':
          return { received: 0, total: 0 };
        case 'secure_get':
          return secure.get(args.key) ?? null;
        case 'secure_set':
          secure.set(args.key, args.value);
          return null;
        case 'secure_remove':
          secure.delete(args.key);
          return null;
        default:
          throw new Error(`unknown command ${command}`);
      }
    },
  };
}

/** Runs in the page before the client: marks in `__bookArrived` the moment it has read `bookPath`'s body. */
export function markBookArrival(bookPath) {
  const originalFetch = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const response = await originalFetch(input, init);
    const url = typeof input === 'string' ? input : input.url;
    if (url.endsWith(bookPath)) {
      const read = response.text.bind(response);
      response.text = async () => {
        const body = await read();
        window.__bookArrived = performance.now();
        return body;
      };
    }
    return response;
  };
}

/**
 * Opens a page of headless Chromium on `origin` with the host bridge in place,
 * hands it to `run` and closes the browser after. The client's calls to the
 * backend go to `origin`, but for those `fake(path)` answers with a JSON body.
 */
export async function inBrowser(origin, { viewport, fake = () => undefined }, run) {
  const browser = await chromium.launch({ ...CHROMIUM_LAUNCH, headless: true });
  try {
    const context = await browser.newContext({
      baseURL: origin,
      bypassCSP: true,
      serviceWorkers: 'block',
      viewport,
    });
    const page = await context.newPage();
    await page.addInitScript(installHostBridge);
    const cors = {
      'access-control-allow-origin': origin,
      'access-control-allow-credentials': 'true',
    };
    await page.route(`${PLATFORM_ORIGIN}/**`, async (route) => {
      const path = route.request().url().slice(PLATFORM_ORIGIN.length);
      const body = fake(path);
      if (body !== undefined) {
        return route.fulfill({ status: 200, contentType: 'application/json', headers: cors, body });
      }
      try {
        const response = await route.fetch({ url: origin + path });
        await route.fulfill({ response, headers: { ...response.headers(), ...cors } });
      } catch {
        await route.abort('failed');
      }
    });
    return await run(page);
  } finally {
    await browser.close();
  }
}

/** Signs a demo account in through the sign-in page and waits for its landing page. */
export async function signIn(page, email, landing) {
  await page.goto('/login');
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill('quillara-demo');
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.waitForURL(landing);
}
