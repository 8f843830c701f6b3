import { Page } from '@playwright/test';

import { demo, desktopRuntime, expect, signIn, test } from './desktop';

/** Ends the current session on this device, so another account can sign in. */
async function signOut(page: Page) {
  await page.evaluate(() => localStorage.clear());
}

// The second publisher's workspace: other stories read the first one's people and branding.
const OWNER = demo('publisher2');
const BRAND = '#0a6b3d';

test.describe('a publisher owner manages people, licences and branding', () => {
  test.use(desktopRuntime);
  test.setTimeout(180_000);

  test('invites three people, gives and takes back a book, rebrands the sign-in page', async ({
    page,
    request,
    serverOrigin,
  }) => {
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    page.on('dialog', (dialog) => void dialog.accept());
    const run = Date.now();
    const emails = ['ada', 'omar', 'mira'].map((name) => `${name}.${run}@people.test`);

    await signIn(page, OWNER);
    await expect(page).toHaveURL(/\/publisher\/overview$/);
    await page.getByTestId('shell-sidebar').getByRole('link', { name: 'People' }).click();
    await expect(page).toHaveURL(/\/publisher\/people$/);
    await page.getByTestId('people-add-toggle').click();
    await page
      .getByTestId('people-lines')
      .fill(
        `email, name\n${emails[0]}, Ada Story\n\n${emails[1]}; Omar Story; publisher_editor\n${emails[2]}\tMira Story`,
      );
    await page.getByTestId('people-add-submit').click();
    const results = page.getByTestId('people-result');
    await expect(results).toHaveCount(3);
    // Nobody joins without consent: every address is invited by mail, and none is a member yet.
    await expect(page.getByTestId('people-result-status')).toHaveText([
      'Invited — joins after accepting',
      'Invited — joins after accepting',
      'Invited — joins after accepting',
    ]);
    await expect(page.getByTestId('people-invite-note')).toBeVisible();
    await page.getByRole('button', { name: 'Done' }).click();
    await expect(page.getByTestId('people-row').filter({ hasText: emails[1] })).toHaveCount(0);

    // A direct licence for the new learner, then taken back.
    await page.goto('/publisher/licenses');
    await page.getByTestId('grant-emails').fill(emails[2]);
    await page.getByTestId('grant-give').click();
    await expect(page.getByTestId('grant-outcome')).toContainText('License given to 1 learner.');
    const grant = page.getByTestId('grant-row').filter({ hasText: emails[2] });
    await expect(grant).toBeVisible();
    await grant.getByTestId('grant-revoke').click();
    await expect(grant).toHaveCount(0);

    // The brand colour, seen first in the preview, then on the branded sign-in page.
    await page.goto('/publisher/branding');
    await page.getByTestId('branding-color').fill(BRAND);
    await expect(page.getByTestId('branding-preview-button')).toHaveCSS(
      'background-color',
      'rgb(10, 107, 61)',
    );
    await page.getByTestId('branding-save').click();
    await expect(page.getByTestId('branding-message')).toContainText('Saved.');

    // Signed out, the shell and its notification card are gone.
    await page.removeLocatorHandler(card);
    await signOut(page);
    await page.goto('/p/harbor/login');
    await expect(page.getByRole('button', { name: 'Sign in' })).toHaveCSS(
      'background-color',
      'rgb(10, 107, 61)',
    );

    // The new person accepts by choosing a password through the mailed link, then signs in.
    const outbox = await (
      await request.get(`${serverOrigin}/api/dev/outbox?to=${encodeURIComponent(emails[0])}`)
    ).json();
    await page.goto(new URL(outbox[0].link).pathname);
    await page.getByLabel('New password', { exact: true }).fill('story-pass-123');
    await page.getByLabel('Repeat new password').fill('story-pass-123');
    await page.getByRole('button', { name: 'Save password' }).click();
    await expect(page.getByRole('heading', { name: 'Password changed' })).toBeVisible();
    await signIn(page, emails[0], 'story-pass-123');
    await expect(page).toHaveURL(/\/study$/);

    // Back as the owner, the new member is listed; a reset password shows right under the row
    // clicked, focused and in sight.
    await signOut(page);
    await signIn(page, OWNER);
    await expect(page).toHaveURL(/\/publisher\/overview$/);
    await page.goto('/publisher/people');
    const ada = page.getByTestId('people-row').filter({ hasText: emails[0] });
    await ada.getByTestId('people-reset-button').click();
    const fresh = page.getByTestId('people-reset-password');
    await expect(fresh).toBeFocused();
    await expect(fresh).toBeInViewport();
    await expect(ada.locator('xpath=following-sibling::tr[1]')).toContainText('Ada Story');
    await expect(
      ada.locator('xpath=following-sibling::tr[1]').getByTestId('people-reset-password'),
    ).toHaveCount(1);
    await page.getByTestId('people-reset').getByRole('button', { name: 'Done' }).click();
    await expect(fresh).toHaveCount(0);
  });
});
