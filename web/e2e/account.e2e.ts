import { createHmac } from 'node:crypto';
import { readFile } from 'node:fs/promises';

import {
  DEMO_PASSWORD,
  demo,
  desktopRuntime,
  expect,
  signIn,
  signInLearner,
  test,
} from './desktop';

/** The bytes of a base32 secret, as an authenticator app reads it. */
function base32Bytes(secret: string): Buffer {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const c of secret.replace(/=+$/, '').toUpperCase()) {
    bits += alphabet.indexOf(c).toString(2).padStart(5, '0');
  }
  const bytes: number[] = [];
  for (let i = 0; i + 8 <= bits.length; i += 8) bytes.push(parseInt(bits.slice(i, i + 8), 2));
  return Buffer.from(bytes);
}

/** The 6-digit code of a time step (RFC 6238, SHA-1). */
function totp(secret: string, step: number): string {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(step));
  const mac = createHmac('sha1', base32Bytes(secret)).update(counter).digest();
  const offset = mac[mac.length - 1]! & 0x0f;
  const value = (mac.readUInt32BE(offset) & 0x7fffffff) % 1_000_000;
  return String(value).padStart(6, '0');
}

const currentStep = () => Math.floor(Date.now() / 1000 / 30);

test.describe('account, privacy and search', () => {
  test.use(desktopRuntime);

  test('a learner sets up two-step sign-in, renames, downloads and searches', async ({ page }) => {
    // Signing in again waits for the next 30-second code.
    test.setTimeout(120_000);
    await signInLearner(page, 'learner18');

    // Two-step sign-in: the key is read from the page, the code computed here.
    await page.goto('/study/account');
    await page.getByTestId('account-otp-setup').click();
    await expect(page.getByTestId('account-otp-qr')).toBeVisible();
    const secret = await page.getByTestId('account-otp-secret').inputValue();
    const enrolStep = currentStep();
    await page.getByLabel('6-digit code from the app').fill(totp(secret, enrolStep));
    await page.getByTestId('account-otp-confirm').click();
    await expect(page.getByTestId('account-otp-message')).toHaveText(
      "Two-step verification is on. You'll be asked for a code the next time you sign in.",
    );
    await expect(page.getByTestId('account-recovery').locator('li')).toHaveCount(10);
    // Already on: nothing to set up until it is turned off.
    await expect(page.getByTestId('account-otp-setup')).toHaveCount(0);

    // The display name, seen in the shell at once.
    await page.getByTestId('account-name').fill('Rosa Lindqvist');
    await page.getByTestId('account-save').click();
    await expect(page.getByTestId('account-profile-message')).toHaveText('Profile saved.');
    await expect(page.getByTestId('student-bar')).toContainText('Rosa Lindqvist');

    // The export as a file.
    const download = page.waitForEvent('download');
    await page.getByTestId('account-export').click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^Quillara-export-\d{4}-\d{2}-\d{2}\.json$/);
    const exported = JSON.parse(await readFile((await file.path())!, 'utf8'));
    expect(exported.profile.email).toBe(demo('learner18'));
    expect(exported.profile.display_name).toBe('Rosa Lindqvist');

    // Signing in again asks for a code; the one used to enrol is spent, so wait for the next.
    await page.getByRole('button', { name: 'Log out' }).click();
    await expect(page).toHaveURL(/\/login$/);
    await signIn(page, demo('learner18'), DEMO_PASSWORD);
    await expect(page.getByTestId('login-otp-hint')).toBeVisible();
    await expect.poll(currentStep, { timeout: 35_000 }).toBeGreaterThan(enrolStep);
    await page.getByTestId('login-otp').fill(totp(secret, currentStep()));
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page).toHaveURL(/\/study$/);

    // Search from the keyboard shortcut, then open the page of a hit.
    await page.keyboard.press('/');
    await expect(page).toHaveURL(/\/study\/search$/);
    await page.getByTestId('search-input').fill('shadow');
    const hit = page.getByTestId('search-hit').filter({ hasText: 'Rays and shadows' }).first();
    await expect(hit.locator('mark').first()).toBeVisible();
    await hit.click();
    await expect(page).toHaveURL(/\/study\/book\/bk-light\?page=bk-light-c1-p1$/);
    await expect(page.getByTestId('reader')).toBeVisible();
  });
});
