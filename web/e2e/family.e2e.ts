import { readFile } from 'node:fs/promises';

import { Page } from '@playwright/test';
import ICAL from 'ical.js';

import {
  choose,
  demo,
  desktopRuntime,
  expect,
  openReader,
  signIn,
  signInLearner,
  test,
} from './desktop';

/** Ends the current session on this device, so another demo account can sign in. */
async function signOut(page: Page) {
  await page.evaluate(() => localStorage.clear());
}

/** Signs in an account whose home is not the learner lobby, putting off the notifications card. */
async function signInAt(page: Page, who: string, home: RegExp) {
  const card = page.getByTestId('permission-card');
  await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
  await signIn(page, demo(who));
  await expect(page).toHaveURL(home);
}

/** Pages of a PDF file, counted from its page objects. */
function pdfPages(pdf: Buffer): number {
  return (pdf.toString('latin1').match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length;
}

test.describe('families and communication in the desktop runtime', () => {
  test.use(desktopRuntime);
  test.setTimeout(180_000);

  test('a parent asks to follow a learner by e-mail; once the learner accepts, the child is listed', async ({
    page,
  }) => {
    await signInAt(page, 'parent', /\/parent$/);
    await page.getByTestId('child-email').fill(demo('learner14'));
    await page.getByTestId('link-child').click();
    await expect(page.getByTestId('link-message')).not.toBeEmpty();
    await expect(page.getByTestId('child-card').filter({ hasText: 'Maya Osei' })).toHaveCount(0);

    await signOut(page);
    await signInLearner(page, 'learner14');
    const request = page.getByTestId('link-request').filter({ hasText: 'Petra Park' });
    await request.getByTestId('link-accept').click();
    await expect(request).toHaveCount(0);

    await signOut(page);
    await signInAt(page, 'parent', /\/parent$/);
    await expect(page.getByTestId('child-card').filter({ hasText: 'Maya Osei' })).toBeVisible();
  });

  test('a teacher writes to a learner, who answers; unread badges clear on reading', async ({
    page,
  }) => {
    await signInAt(page, 'teacher3', /\/teacher\/classes$/);
    await page.goto('/teacher/messages');
    await page.getByTestId('new-conversation').click();
    await page.getByRole('searchbox', { name: 'Find a person…' }).fill('omar');
    await page.getByTestId('contact').filter({ hasText: 'Omar Haddad' }).click();
    await expect(page.getByTestId('chat-title')).toHaveText('Omar Haddad');
    const draft = page.getByTestId('message-draft');
    await draft.fill('Hello Omar, are you ready for Friday?');
    await draft.press('Enter');
    await expect(page.getByTestId('message')).toHaveText([/ready for Friday/]);
    await expect(draft).toHaveValue('');

    await signOut(page);
    await signInLearner(page, 'learner17');
    await page.goto('/study/messages');
    const fromTeacher = page.getByTestId('conversation').filter({ hasText: 'Vera Lindqvist' });
    await expect(fromTeacher.getByTestId('unread-badge')).toHaveText('1');
    await fromTeacher.click();
    await expect(page.getByTestId('message')).toHaveText([/ready for Friday/]);
    await expect(fromTeacher.getByTestId('unread-badge')).toHaveCount(0);
    await draft.fill('Yes, I read both pages.');
    await page.getByTestId('send-message').click();
    await expect(page.getByTestId('message')).toHaveCount(2);

    await signOut(page);
    await signInAt(page, 'teacher3', /\/teacher\/classes$/);
    await page.goto('/teacher/messages');
    const withLearner = page.getByTestId('conversation').filter({ hasText: 'Omar Haddad' });
    await expect(withLearner.getByTestId('unread-badge')).toHaveText('1');
    await withLearner.click();
    await expect(page.getByTestId('message')).toHaveText([/ready for Friday/, /I read both pages/]);
    await expect(withLearner.getByTestId('unread-badge')).toHaveCount(0);
    await page.reload();
    await expect(
      page
        .getByTestId('conversation')
        .filter({ hasText: 'Omar Haddad' })
        .getByTestId('unread-badge'),
    ).toHaveCount(0);
  });

  test('one learner’s answered questions and homework read the same on every screen', async ({
    page,
  }) => {
    // Lena answers a question wrongly and puts it right: two answers, one question.
    await signInLearner(page, 'learner');
    await openReader(page, 'bk-light', 'bk-light-c3-p1');
    const bends = page
      .getByTestId('quiz-card')
      .filter({ hasText: 'Which colour bends the most in a prism?' });
    await choose(page, bends, 'Red');
    await bends.getByRole('button', { name: /Try again/ }).click();
    await choose(page, bends, 'Violet');
    await expect(bends.getByRole('status')).toContainText('Correct!');

    await page.goto('/study/progress');
    const total = page.getByTestId('total-answered');
    await expect(total).toHaveText(/^\d+$/);
    const answered = ((await total.textContent()) ?? '').trim();
    await page.goto('/study/profile');
    await expect(page.getByTestId('tile-answered')).toHaveText(answered);

    await signOut(page);
    await signInAt(page, 'teacher', /\/teacher\/classes$/);
    await page.goto('/teacher/classes/c-7a');
    const row = page.getByTestId('learner-row').filter({ hasText: 'Lena Park' });
    await expect(row.getByTestId('row-answered')).toHaveText(answered);

    await signOut(page);
    await signInAt(page, 'parent', /\/parent$/);
    const card = page.getByTestId('child-card').filter({ hasText: 'Lena Park' });
    await expect(card.getByTestId('card-answers')).toHaveText(answered);
    // Her graded reflection work counts as handed in on the card and in the report alike.
    await expect(card.getByTestId('card-homework')).toHaveText('1');
    await card.getByTestId('full-report').click();
    await expect(page.getByTestId('report-attempts')).toHaveText(answered);
    await expect(page.getByTestId('report-homework')).toHaveText('1');
    await expect(page.getByTestId('report-graded')).toHaveText('1');
  });

  test('a parent prints the weekly report on one page', async ({ page }) => {
    await signInAt(page, 'parent2', /\/parent$/);
    const card = page.getByTestId('child-card').filter({ hasText: 'Kai Brandt' });
    await expect(card).toBeVisible();
    await card.getByTestId('full-report').click();
    await expect(page).toHaveURL(/\/parent\/weekly-report\?child=u-learner20$/);
    await expect(page.getByTestId('report-name')).toHaveText('Kai Brandt');
    await expect(page.getByTestId('report-topic').first()).toBeVisible();

    await page.emulateMedia({ media: 'print' });
    await expect(page.getByTestId('print')).toBeHidden();
    await expect(page.getByTestId('shell-sidebar')).toBeHidden();
    for (const format of ['A4', 'Letter']) {
      const pdf = await page.pdf({ format, printBackground: true });
      expect(pdfPages(pdf), format).toBe(1);
    }
  });

  test('a learner adds an event next to a deadline and downloads the calendar', async ({
    page,
  }) => {
    await signInLearner(page, 'learner17');
    await page.goto('/study/calendar');
    // The class's assignment is due within two days; jumping to it selects its day.
    await page.getByTestId('coming-item').filter({ hasText: 'Light and colour' }).click();
    const pressed = page.locator('[data-testid="calendar-cell"][aria-pressed="true"]');
    await expect(
      pressed.getByTestId('cell-item').filter({ hasText: 'Light and colour' }),
    ).toBeVisible();
    const day = await pressed.getAttribute('data-day');
    expect(day).toMatch(/^\d{4}-\d{2}-\d{2}$/);

    await page.getByTestId('event-title').fill('Study group, room 4; bring notes');
    await page.getByTestId('event-date').fill(day!);
    await page.getByTestId('event-time').fill('16:30');
    await page.getByTestId('add-event').click();
    await expect(
      page.getByRole('status').filter({ hasText: 'Added to your calendar.' }),
    ).toBeVisible();

    await page.getByTestId('view-week').click();
    const cell = page.locator(`[data-testid="calendar-cell"][data-day="${day}"]`);
    for (const title of ['Light and colour', 'Study group, room 4; bring notes']) {
      await expect(cell.getByTestId('cell-item').filter({ hasText: title })).toBeVisible();
    }
    await expect(page.getByTestId('day-item').filter({ hasText: 'Study group' })).toContainText(
      'Event',
    );

    const download = page.waitForEvent('download');
    await page.getByTestId('download-ics').click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^Quillara-\d{4}-\d{2}-\d{2}\.ics$/);
    const text = await readFile((await file.path())!, 'utf8');
    for (const line of text.split('\r\n')) {
      expect(Buffer.byteLength(line, 'utf8')).toBeLessThanOrEqual(75);
    }
    const calendar = new ICAL.Component(ICAL.parse(text));
    const summaries = calendar
      .getAllSubcomponents('vevent')
      .map((event) => String(event.getFirstPropertyValue('summary')));
    expect(summaries).toContain('Study group, room 4; bring notes');
    const ours = calendar
      .getAllSubcomponents('vevent')
      .find(
        (event) => event.getFirstPropertyValue('summary') === 'Study group, room 4; bring notes',
      );
    expect(String(ours?.getFirstPropertyValue('uid'))).toMatch(/^ev-[\w-]+@quillara$/);
  });
});
