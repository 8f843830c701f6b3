// Playwright drives Debian's Chromium (never a downloaded browser) against the
// reference server that run.mjs started.
import { defineConfig } from '@playwright/test';

import { CHROMIUM_LAUNCH } from './chromium.mjs';

/**
 * Checks that only read what the demo data shows (every screen in every
 * language, every link, layout, contrast): they change nothing on the server,
 * so their tests spread over every worker.
 */
const SCREEN_CHECKS = [
  'boot.e2e.ts',
  'chrome.e2e.ts',
  'contrast.e2e.ts',
  'languages.e2e.ts',
  'layout.e2e.ts',
  'links.e2e.ts',
];

export default defineConfig({
  testDir: '.',
  testMatch: '**/*.e2e.ts',
  outputDir: '../../test-results/e2e',
  // One browser per core: the stories on one of them, one after another as they
  // share the server's state, and the screen checks beside them.
  workers: 2,
  projects: [
    { name: 'stories', testIgnore: SCREEN_CHECKS, fullyParallel: false, workers: 1 },
    { name: 'screens', testMatch: SCREEN_CHECKS, fullyParallel: true },
  ],
  retries: 0,
  timeout: 30_000,
  reporter: [['list']],
  use: {
    baseURL: process.env.QUILLARA_BASE_URL,
    trace: 'retain-on-failure',
    screenshot: 'only-on-failure',
    // The offline cache would answer API calls between tests.
    serviceWorkers: 'block',
    launchOptions: CHROMIUM_LAUNCH,
  },
});
