import { APIRequestContext } from '@playwright/test';

import {
  DEMO_PASSWORD,
  demo,
  desktopRuntime,
  expect,
  signIn,
  signInLearner,
  test,
} from './desktop';

// Accounts: teacher@ opens a room of its own; learner13@ plays in it before the start and
// learner12@ comes too late. The refused grade changes nothing.

/** Calls the reference server's API as a demo account, beside the browser's own session. */
async function apiAs(request: APIRequestContext, origin: string, who: string) {
  const login = await request.post(`${origin}/api/auth/login`, {
    data: { email: demo(who), password: DEMO_PASSWORD },
  });
  expect(login.status(), await login.text()).toBe(200);
  const { access_token: token } = (await login.json()) as { access_token: string };
  return async (path: string, data: unknown): Promise<Record<string, unknown>> => {
    const response = await request.post(`${origin}/api${path}`, {
      headers: { authorization: `Bearer ${token}` },
      data,
    });
    expect(response.ok(), await response.text()).toBe(true);
    return (await response.json()) as Record<string, unknown>;
  };
}

test.describe('the backend says why it refused, and the user reads that reason', () => {
  test.use(desktopRuntime);

  test('joining a live quiz that has already started', async ({ page, request, serverOrigin }) => {
    const teacher = await apiAs(request, serverOrigin, 'teacher');
    const room = await teacher('/live-quiz', {
      title: 'Started without you',
      questions: [{ stem: '2 + 2', options: ['3', '4'], correct: 1, seconds: 20 }],
    });
    const pin = String(room['pin']);
    const early = await apiAs(request, serverOrigin, 'learner13');
    await early('/live-quiz/join', { pin, display_name: 'Early bird' });
    await teacher(`/live-quiz/${String(room['id'])}/advance`, { action: 'start' });

    await signInLearner(page, 'learner12');
    await page.goto('/study/live-quiz');
    await page.getByTestId('live-code').fill(pin);
    await page.getByTestId('live-name').fill('Late');
    await page.getByTestId('live-join').click();
    await expect(page.getByTestId('live-error')).toHaveText(
      'This quiz has already started, so no new players can join. Wait for the next one.',
    );
  });

  test('grading with a score beyond 100', async ({ page }) => {
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('teacher'));
    await expect(page).toHaveURL(/\/teacher/);
    await page.goto('/teacher/grades?assignment=a-8a-refraction');
    const row = page.getByTestId('submission-row').first();
    await row.getByTestId('score-input').fill('150');
    const dialog = page.waitForEvent('dialog');
    await row.getByTestId('save-grade').click();
    const alert = await dialog;
    expect(alert.message()).toBe('The score must be a number from 0 to 100.');
    await alert.dismiss();
    await expect(row.getByTestId('score-input')).toHaveValue('150');
  });
});
