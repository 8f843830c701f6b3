import path from 'node:path';

import { Page } from '@playwright/test';

import { THEME_PRESETS } from '../core/themes';

import {
  PLATFORM_ORIGIN,
  answer,
  demo,
  desktopRuntime,
  expect,
  signIn,
  signInLearner,
  test,
} from './desktop';

// The runner works in the client's folder.
const axeScript = path.resolve('node_modules', 'axe-core', 'axe.min.js');

/** The learner's main screens, each with what shows once its content is in. */
const LEARNER_SCREENS: [name: string, path: string, ready: string][] = [
  ['lobby', '/study', '[data-testid=book-card]'],
  ['reader', '/study/book/bk-light?page=bk-light-c1-p2', '[data-testid=quiz-card]'],
  ['mistakes', '/study/book/bk-light/mistakes', 'h1'],
  ['review', '/study/review', 'h1'],
  ['smart test', '/study/smart-test', 'h1'],
  ['progress', '/study/progress', '[data-testid=book-link]'],
  ['notes', '/study/notes', 'h1'],
];

interface Finding {
  screen: string;
  target: string;
  summary: string;
}

/** Runs axe's colour-contrast rule (WCAG AA: 4.5:1, 3:1 for large text) on the page. */
async function contrastFindings(page: Page, screen: string): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axeScript });
  const nodes = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (...args: unknown[]) => Promise<unknown> } })
      .axe;
    const result = (await axe.run(document, {
      runOnly: { type: 'rule', values: ['color-contrast'] },
      resultTypes: ['violations'],
    })) as { violations: { nodes: { target: string[]; failureSummary: string }[] }[] };
    return result.violations.flatMap((violation) =>
      violation.nodes.map((node) => ({
        target: node.target.join(' '),
        summary: node.failureSummary,
      })),
    );
  });
  return nodes.map((node) => ({ screen, ...node }));
}

/** Shows a screen and waits until its content, not a loading line, is on it. */
async function show(page: Page, path: string, ready: string) {
  await page.goto(path);
  await expect(page.locator(ready).first()).toBeVisible();
  await expect(page.locator('lmt-loading-line')).toHaveCount(0);
}

/**
 * Switches the theme and lets the colours settle: transitions are turned off
 * first, so the check never reads a colour half-way between two themes.
 */
async function applyTheme(page: Page, theme: 'light' | 'dark') {
  await page.evaluate(async (name) => {
    if (!document.getElementById('no-transitions')) {
      const style = document.createElement('style');
      style.id = 'no-transitions';
      style.textContent =
        '*, *::before, *::after { transition: none !important; animation: none !important; }';
      document.head.append(style);
    }
    document.documentElement.setAttribute('data-theme', name);
    await new Promise((settled) => requestAnimationFrame(() => requestAnimationFrame(settled)));
  }, theme);
}

test.describe('text contrast of the main screens', () => {
  test.use(desktopRuntime);

  test.beforeEach(async ({ page }) => {
    // A newer build is on offer, so the update band stands above every screen.
    await page.route(`${PLATFORM_ORIGIN}/api/app/releases`, (route) =>
      answer(route, page, 200, {
        desktop: {
          version: '9.9.9',
          url: 'https://downloads.example/quillara-9.9.9.tar.zst',
          sha256: '00',
          sig: '00',
          notes: { en: 'Faster start-up.' },
        },
      }),
    );
  });

  for (const theme of ['light', 'dark'] as const) {
    test(`meets 4.5:1 in the ${theme} theme`, async ({ page }) => {
      test.setTimeout(300_000);
      const findings: Finding[] = [];

      await page.goto('/login');
      await expect(page.getByLabel('Email')).toBeVisible();
      await expect(page.getByTestId('update-banner')).toBeVisible();
      await applyTheme(page, theme);
      findings.push(...(await contrastFindings(page, 'sign-in')));

      // A failed sign-in shows its error in the alert colours.
      await signIn(page, demo('learner'), 'not-the-password');
      await expect(page.getByTestId('login-error')).not.toBeEmpty();
      await applyTheme(page, theme);
      findings.push(...(await contrastFindings(page, 'sign-in error')));

      await signInLearner(page, 'learner');
      for (const [name, path, ready] of LEARNER_SCREENS) {
        await show(page, path, ready);
        await expect(page.getByTestId('update-banner')).toBeVisible();
        await applyTheme(page, theme);
        findings.push(...(await contrastFindings(page, name)));
      }

      const report = findings.map((f) => `${f.screen}: ${f.target}\n  ${f.summary}`);
      expect(report, 'texts below the contrast minimum').toEqual([]);
    });
  }
});

/** Pages that show many kinds of surface: figures, tables, forms, headings. */
const THEMED_SCREENS: [who: string, home: RegExp, path: string, ready: string][] = [
  ['teacher', /\/teacher/, '/teacher/grades', '[data-testid=fig-submitted]'],
  ['learner', /\/study$/, '/study/settings', 'h1'],
];

test.describe('text contrast in every workspace theme', () => {
  test.use(desktopRuntime);

  for (const preset of THEME_PRESETS) {
    test(`meets 4.5:1 in ${preset.name}`, async ({ page, serverOrigin }, testInfo) => {
      test.setTimeout(120_000);
      // The workspace wears the preset, as its branding would set it.
      await page.route(`${PLATFORM_ORIGIN}/api/tenant/branding*`, async (route) => {
        const url = serverOrigin + route.request().url().slice(PLATFORM_ORIGIN.length);
        const response = await route.fetch({ url });
        const record = { ...(await response.json()), theme_preset_id: preset.id };
        await answer(route, page, response.status(), record);
      });
      const card = page.getByTestId('permission-card');
      await page.addLocatorHandler(card, () =>
        card.getByRole('button', { name: 'Not now' }).click(),
      );

      const findings: Finding[] = [];
      for (const [who, home, path, ready] of THEMED_SCREENS) {
        await page.context().clearCookies();
        await page.goto('/login');
        await page.evaluate(() => localStorage.clear());
        await signIn(page, demo(who));
        await expect(page).toHaveURL(home);
        await show(page, path, ready);
        await expect
          .poll(() =>
            page.evaluate(() =>
              document.documentElement.style.getPropertyValue('--paper').toLowerCase(),
            ),
          )
          .toBe(preset.tokens.paper);
        await page.addStyleTag({
          content:
            '*, *::before, *::after { transition: none !important; animation: none !important; }',
        });
        findings.push(...(await contrastFindings(page, `${who} ${path}`)));
        if (preset.id === 'midnight-focus' && who === 'teacher') {
          await page.screenshot({ path: testInfo.outputPath('midnight-focus-grades.png') });
        }
      }

      const report = findings.map((f) => `${f.screen}: ${f.target}\n  ${f.summary}`);
      expect(report, 'texts below the contrast minimum').toEqual([]);
    });
  }
});
