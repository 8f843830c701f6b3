import { DEMO_PASSWORD, answer, demo, desktopRuntime, expect, signIn, test } from './desktop';

test.describe('sign-in in the desktop runtime', () => {
  test.use(desktopRuntime);

  for (const [who, home, frame] of [
    ['learner', '/study', 'student-bar'],
    ['teacher', '/teacher/classes', 'shell-sidebar'],
    ['admin', '/teacher/classes', 'shell-sidebar'],
    ['publisher', '/publisher/overview', 'shell-sidebar'],
    ['editor', '/publisher/overview', 'shell-sidebar'],
    ['parent', '/parent', 'shell-sidebar'],
    ['coach', '/coach', 'shell-sidebar'],
  ] as const) {
    test(`${who} lands on ${home}`, async ({ page }) => {
      await signIn(page, demo(who));
      await expect(page).toHaveURL(new RegExp(`${home}$`));
      await expect(page.getByTestId(frame)).toBeVisible();
      await expect(page).toHaveTitle('Quillara — Where the margin thinks.');
    });
  }

  test('a platform administrator sees the console notice and can sign out', async ({ page }) => {
    await signIn(page, demo('super'));
    await expect(page).toHaveURL(/\/platform$/);
    await expect(page.getByRole('heading', { name: 'Use the Quillara Console' })).toBeVisible();
    await page.getByRole('button', { name: 'Sign out' }).click();
    await expect(page).toHaveURL(/\/login$/);
  });

  test('the shell shows the workspace, the role and the initials', async ({ page }) => {
    await signIn(page, demo('teacher'));
    const sidebar = page.getByTestId('shell-sidebar');
    await expect(sidebar.getByTestId('workspace-chip')).toContainText('Riverside Academy');
    await expect(sidebar).toContainText('Teacher');
    await expect(sidebar.getByRole('link', { name: 'Classes' })).toHaveAttribute(
      'aria-current',
      'page',
    );
    await expect(sidebar.getByRole('link', { name: 'People' })).toHaveCount(0);
  });

  test('failures show their texts', async ({ page }) => {
    await signIn(page, demo('teacher'), 'not-the-password');
    await expect(page.getByRole('alert')).toHaveText('Email or password incorrect.');

    await page.route('**/api/auth/login', (route) => route.abort('connectionrefused'));
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page.getByRole('alert')).toHaveText(
      "Can't reach the Quillara server. Check your internet connection and try again.",
    );

    await page.unroute('**/api/auth/login');
    await page.route('**/api/auth/login', (route) =>
      answer(route, page, 403, { error: 'forbidden' }),
    );
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page.getByRole('alert')).toContainText("This account can't sign in here.");
  });

  test('guards keep roles apart', async ({ page }) => {
    await page.goto('/teacher/classes');
    await expect(page).toHaveURL(/\/login$/);
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);
    await page.goto('/teacher/classes');
    await expect(page).toHaveURL(/\/study$/);
  });

  test('an account with a temporary password is held until it chooses one', async ({ page }) => {
    await signIn(page, demo('newcomer'));
    await expect(page).toHaveURL(/\/welcome\/password$/);
    await page.goto('/study');
    await expect(page).toHaveURL(/\/welcome\/password$/);

    // Restarted client: the temporary password is asked for again.
    await page.getByLabel('Temporary password').fill(DEMO_PASSWORD);
    await page.getByLabel('New password', { exact: true }).fill(DEMO_PASSWORD);
    await page.getByLabel('New password (again)').fill(DEMO_PASSWORD);
    await page.getByRole('button', { name: 'Save and continue' }).click();
    await expect(page.getByTestId('firstpw-error')).toHaveText(
      'Pick a password different from the temporary one.',
    );

    await page.getByLabel('New password', { exact: true }).fill('my-own-secret-1');
    await page.getByLabel('New password (again)').fill('my-own-secret-1');
    await page.getByRole('button', { name: 'Save and continue' }).click();
    await expect(page).toHaveURL(/\/study$/);
    await expect(page.getByTestId('student-bar')).toBeVisible();
  });

  test('a password reset link works once', async ({ page, request, serverOrigin }) => {
    const email = demo('learner8');
    await request.delete(`${serverOrigin}/api/dev/outbox`);
    await page.goto('/auth/reset');
    const send = page.getByRole('button', { name: 'Send link' });
    await page.getByLabel('Email').fill('learner8@demo');
    await expect(send).toBeDisabled();
    await page.getByLabel('Email').fill(email);
    await send.click();
    await expect(page.getByRole('heading', { name: 'Check your inbox' })).toBeVisible();

    const outbox = await (await request.get(`${serverOrigin}/api/dev/outbox?to=${email}`)).json();
    const link = new URL(outbox[0].link);
    for (const attempt of ['first', 'second']) {
      await page.goto(link.pathname);
      await page.getByLabel('New password', { exact: true }).fill('brand-new-pass');
      await page.getByLabel('Repeat new password').fill('brand-new-pass');
      await page.getByRole('button', { name: 'Save password' }).click();
      if (attempt === 'first') {
        await expect(page.getByRole('heading', { name: 'Password changed' })).toBeVisible();
      } else {
        await expect(page.getByRole('alert')).toContainText(
          'This link has expired or was already used.',
        );
        await expect(page.getByRole('link', { name: 'Request a new link' })).toBeVisible();
      }
    }

    await signIn(page, email, 'brand-new-pass');
    await expect(page).toHaveURL(/\/study$/);
  });

  test('a publisher’s branded page applies its theme before sign-in', async ({ page }) => {
    await page.goto('/p/inkwell/login');
    await expect(page.getByRole('heading', { name: 'Welcome to Inkwell Editions' })).toBeVisible();
    await expect(page.locator('html')).toHaveAttribute('data-tenant', 'inkwell');
    // Other stories publish the publisher's draft; the count is only checked for its form.
    await expect(page.getByText(/\d+ books in the catalogue/)).toBeVisible();
    await expect(page).toHaveTitle('Quillara — Publisher login');

    await page.getByLabel('Email').fill(demo('learner'));
    await page.getByLabel('Password', { exact: true }).fill(DEMO_PASSWORD);
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page).toHaveURL(/\/study$/);

    await page.goto('/p/nobody/login');
    await expect(page.getByRole('heading', { name: 'Publisher not found' })).toBeVisible();
  });
});
