import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { Page } from '@playwright/test';

import { demo, desktopRuntime, expect, signIn, test } from './desktop';

/**
 * The main screens of each role in languages that stretch the layout: two
 * right-to-left scripts, a tall script, a wide one without spaces and a
 * language of long words. A screenshot of every screen is kept with the run.
 */
const LANGUAGES: [code: string, dir: 'rtl' | 'ltr'][] = [
  ['ar', 'rtl'],
  ['ur', 'rtl'],
  ['hi', 'ltr'],
  ['ja', 'ltr'],
  ['de', 'ltr'],
];

/** Each role with its main screens, checked on a phone and in a window. */
const ROLES: [who: string, screens: string[]][] = [
  [
    'learner',
    [
      '/study',
      '/study/book/bk-light',
      '/study/review',
      '/study/progress',
      '/study/notes',
      '/study/assignments',
      '/study/live-quiz',
    ],
  ],
  [
    'teacher',
    [
      '/teacher/classes',
      '/teacher/classes/c-7a',
      '/teacher/assignments',
      '/teacher/grades',
      '/teacher/reports',
      '/teacher/live-quiz',
    ],
  ],
  [
    'publisher',
    [
      '/publisher/overview',
      '/publisher/curriculum/book/bk-weather',
      '/publisher/analytics',
      '/publisher/licenses',
      '/publisher/people',
    ],
  ],
  ['parent', ['/parent', '/parent/weekly-report', '/parent/calendar']],
  ['coach', ['/coach', '/coach/messages']],
];

const SIZES = [
  { name: 'phone', width: 390, height: 844 },
  { name: 'window', width: 1366, height: 860 },
];

type Entry = string | Record<string, string>;
const dictionary = (code: string): Record<string, Entry> =>
  JSON.parse(readFileSync(join('public', 'i18n', `${code}.json`), 'utf8'));
const english = dictionary('en');

/**
 * The English interface texts a language has no text of its own for, as
 * patterns over a whole text node (placeholders match anything).
 */
function untranslated(code: string): string[] {
  const own = dictionary(code);
  const texts = (entry: Entry) => (typeof entry === 'string' ? [entry] : Object.values(entry));
  // A word the language shares with English ("Lobby" in German) is no sign of a gap.
  const ownTexts = new Set(Object.values(own).flatMap(texts));
  const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return Object.entries(english)
    .filter(([key]) => !(key in own))
    .flatMap(([, entry]) => texts(entry))
    .filter((text) => /[A-Za-z]{3}/.test(text) && !ownTexts.has(text))
    .map(
      (text) =>
        `^${text
          .split(/\{\{\s*\w+\s*\}\}/)
          .map(escape)
          .join('.+')}$`,
    );
}

/** Opens a screen and waits until its data has loaded. */
async function open(page: Page, path: string) {
  await page.goto(path);
  await expect(page.locator('main')).toBeVisible();
  await page.waitForLoadState('networkidle');
  await expect(page.locator('main lmt-loading-line')).toHaveCount(0);
}

/**
 * What is wrong on the open screen: a page wider than the window, text cut
 * off by its box, or an interface text still in English. Book and user
 * content (`dir="auto"`) is left out: it is in the language it was written in.
 */
function screenFaults(page: Page, patterns: string[]) {
  return page.evaluate((sources) => {
    const faults: string[] = [];
    const root = document.documentElement;
    const name = (el: Element) =>
      `${el.tagName.toLowerCase()}${el.className ? `.${String(el.className).split(' ')[0]}` : ''}`;
    if (root.scrollWidth > root.clientWidth + 1) {
      // Name the innermost boxes that stick out, so the fault says where to look.
      const scrolled = (el: Element) => {
        for (let box = el.parentElement; box && box !== root; box = box.parentElement) {
          if (getComputedStyle(box).overflowX !== 'visible') return true;
        }
        return false;
      };
      const beyond = (el: Element) =>
        el.getBoundingClientRect().right > root.clientWidth + 1 && !scrolled(el);
      const culprits = [...document.querySelectorAll('body *')]
        .filter((el) => beyond(el) && ![...el.children].some(beyond))
        .slice(0, 3)
        .map(name);
      faults.push(
        `the page is ${root.scrollWidth - root.clientWidth} px too wide (${culprits.join(', ')})`,
      );
    }
    for (const el of document.querySelectorAll<HTMLElement>('body *')) {
      if (el.closest('[dir=auto], svg, script, style, lmt-toasts, .visually-hidden')) continue;
      const style = getComputedStyle(el);
      if (style.display === 'none' || style.visibility === 'hidden') continue;
      const clips = ['hidden', 'clip'].includes(style.overflowX);
      const ownText = [...el.childNodes].some(
        (node) => node.nodeType === Node.TEXT_NODE && node.textContent!.trim(),
      );
      if (
        clips &&
        ownText &&
        style.textOverflow !== 'ellipsis' &&
        el.scrollWidth > el.clientWidth + 1
      ) {
        faults.push(`${name(el)} cuts off “${el.textContent!.trim().slice(0, 40)}”`);
      }
    }
    const english = sources.map((source) => new RegExp(source));
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      // A text that falls back to English comes wrapped in direction isolates.
      const text = node.textContent!.replace(/[\u2066-\u2069]/g, '').trim();
      const parent = node.parentElement;
      if (!text || !parent || parent.closest('[dir=auto], script, style')) continue;
      if (english.some((pattern) => pattern.test(text))) faults.push(`English: “${text}”`);
    }
    return faults;
  }, patterns);
}

for (const [code, dir] of LANGUAGES) {
  test.describe(`${code}`, () => {
    test.use(desktopRuntime);

    for (const [who, screens] of ROLES) {
      test(`the ${who}'s main screens read ${dir} and fit a phone and a window`, async ({
        page,
      }, testInfo) => {
        test.setTimeout(240_000);
        const card = page.getByTestId('permission-card');
        await page.addLocatorHandler(card, () => card.locator('button.close').click());
        const patterns = untranslated(code);
        await signIn(page, demo(who));
        await expect(page).not.toHaveURL(/\/login/);
        await page.evaluate((lang) => localStorage.setItem('lumetra.lang.v1', lang), code);
        const faults: string[] = [];
        for (const size of SIZES) {
          await page.setViewportSize(size);
          for (const path of screens) {
            await open(page, path);
            await expect(page.locator('html')).toHaveAttribute('lang', code);
            await expect(page.locator('html')).toHaveAttribute('dir', dir);
            const found = await screenFaults(page, patterns);
            faults.push(...found.map((fault) => `${size.name} ${path}: ${fault}`));
            await page.screenshot({
              path: testInfo.outputPath(`${size.name}${path.replaceAll('/', '-')}.png`),
              fullPage: true,
            });
          }
        }
        expect(faults).toEqual([]);
      });
    }
  });
}
