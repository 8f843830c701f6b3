import { Page } from '@playwright/test';

import { demo, desktopRuntime, expect, openReader, signIn, signInLearner, test } from './desktop';

/** Ends the current session on this device, so another demo account can sign in. */
async function signOut(page: Page) {
  await page.evaluate(() => localStorage.clear());
}

async function signInTeacher(page: Page) {
  const card = page.getByTestId('permission-card');
  await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
  await signIn(page, demo('teacher'));
  await expect(page).toHaveURL(/\/teacher\/classes$/);
}

test.describe('a teacher runs a class in the desktop runtime', () => {
  test.use(desktopRuntime);
  // One long story through four sign-ins.
  test.setTimeout(180_000);

  test('class, learners, assignment, hand-in, grade with a note, the report, and handing in again', async ({
    page,
  }) => {
    await signInTeacher(page);
    // The demo school's classes show with their figures.
    await expect(page.getByTestId('class-card').filter({ hasText: '8A · Science' })).toBeVisible();

    await page.getByTestId('toggle-new-class').click();
    await page.getByTestId('class-name').fill('Story class');
    await page.getByTestId('class-grade').fill('7');
    await page.getByTestId('create-class').click();
    await expect(page).toHaveURL(/\/teacher\/classes\/c-[\w-]+$/);
    await expect(page.getByTestId('class-name')).toHaveText('Story class');
    await expect(page.getByTestId('no-learners')).toBeVisible();

    await page.getByTestId('candidate').filter({ hasText: 'Ines Duarte' }).click();
    await page.getByTestId('candidate').filter({ hasText: 'Jonas Weber' }).click();
    await page.getByTestId('add-learners').click();
    await expect(page.getByTestId('learner-row')).toHaveCount(2);
    await expect(page.getByTestId('fig-learners')).toHaveText('2');
    await expect(page.getByTestId('candidate').filter({ hasText: 'Ines Duarte' })).toHaveCount(0);

    await page.getByTestId('assign-to-class').click();
    await expect(page).toHaveURL(/\/teacher\/assignments\?class=c-/);
    const form = page.getByTestId('new-assignment');
    await expect(form.getByTestId('as-class').locator('option:checked')).toHaveText('Story class');
    await form.getByTestId('as-book').selectOption({ label: 'Light and Colour' });
    await form.getByTestId('as-title').fill('Story light work');
    await form.getByTestId('create-assignment').click();
    const card = page.getByTestId('assignment-card').filter({ hasText: 'Story light work' });
    await expect(card).toContainText('Story class');
    await expect(card.getByTestId('submitted-count')).toHaveText('0 submitted');
    // The new card confirms itself and is brought into sight, even on a phone.
    await expect(card.getByTestId('assignment-created')).toHaveText('Assignment created.');
    await expect(card).toBeInViewport();
    await expect(card).toBeFocused();

    // Ines answers a question of the book and hands the work in.
    await signOut(page);
    await signInLearner(page, 'learner5');
    await openReader(page, 'bk-light', 'bk-light-c1-p2');
    const sunlight = page
      .getByTestId('quiz-card')
      .filter({ hasText: 'About how long does sunlight take' });
    await sunlight.getByRole('radio', { name: '8 minutes' }).click();
    await expect(sunlight.getByRole('status')).toContainText('Correct!');
    await page.goto('/study/assignments');
    const work = page.getByTestId('assignment').filter({ hasText: 'Story light work' });
    await work.getByTestId('hand-in').click();
    await expect(work.getByTestId('result')).toContainText('Handed in');

    // The teacher sees the pending hand-in and grades it with a note.
    await signOut(page);
    await signInTeacher(page);
    await page.goto('/teacher/assignments');
    const graded = page.getByTestId('assignment-card').filter({ hasText: 'Story light work' });
    await expect(graded.getByTestId('to-grade-count')).toHaveText('1 to grade');
    await graded.getByTestId('view-submissions').click();
    await expect(page).toHaveURL(/\/teacher\/grades\?assignment=a-/);
    const { pathname, search } = new URL(page.url());
    const gradesPath = pathname + search;
    const row = page.getByTestId('submission-row').filter({ hasText: 'Ines Duarte' });
    await expect(row.getByTestId('status')).toHaveText('To grade');
    await expect(page.getByTestId('fig-pending')).toHaveText('1');
    await row.getByTestId('score-input').fill('90');
    await row.getByTestId('note-input').fill('Well done, Ines.');
    await row.getByTestId('save-grade').click();
    await expect(row.getByTestId('status')).toHaveText('Graded');
    await expect(row.getByTestId('saved')).toBeVisible();
    await expect(page.getByTestId('fig-pending')).toHaveText('0');

    // The report shows the new class with its two learners and their figures. Other stories
    // answer with the same demo learners, so only the shape of the figures is fixed here.
    await page.goto('/teacher/reports');
    const report = page.getByTestId('class-report').filter({ hasText: 'Story class' });
    await expect(report.getByTestId('rep-learners')).toHaveText('2');
    await expect(report.getByTestId('rep-active')).toHaveText(/^[12]$/);
    await expect(report.getByTestId('rep-accuracy')).toHaveText(/^\d+%$/);

    // Ines sees the grade and the note.
    await signOut(page);
    await signInLearner(page, 'learner5');
    await page.goto('/study/assignments');
    const mine = page.getByTestId('assignment').filter({ hasText: 'Story light work' });
    await expect(mine.getByTestId('score')).toHaveText('90%');
    await expect(mine.getByTestId('result')).toContainText('Graded by your teacher');
    await expect(mine.getByTestId('teacher-note')).toHaveText('“Well done, Ines.”');

    // Handing in again asks first; the grade and note stay, the new hand-in waits to be graded.
    page.once('dialog', (dialog) => {
      expect(dialog.type()).toBe('confirm');
      expect(dialog.message()).toContain('grade and note stay');
      void dialog.accept();
    });
    await mine.getByTestId('hand-in').click();
    await expect(mine.getByTestId('result')).toContainText('Handed in again');
    await expect(mine.getByTestId('earlier-score')).toHaveText('90%');
    await expect(mine.getByTestId('earlier-note')).toHaveText('“Well done, Ines.”');

    // The teacher has the new hand-in to grade, beside the earlier grade and note.
    await signOut(page);
    await signInTeacher(page);
    await page.goto(gradesPath);
    const again = page.getByTestId('submission-row').filter({ hasText: 'Ines Duarte' });
    await expect(again.getByTestId('status')).toHaveText('To grade');
    await expect(again.getByTestId('attempt')).toHaveText('Hand-in 2');
    await expect(again.getByTestId('previous-score')).toHaveText('90%');
    await expect(again.getByTestId('previous-note')).toHaveText('“Well done, Ines.”');
    await expect(page.getByTestId('fig-pending')).toHaveText('1');
  });
});

test.describe('a teacher of two schools in the desktop runtime', () => {
  test.use(desktopRuntime);

  test('sees and creates the classes of the active school only', async ({ page }) => {
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('teacher4'));
    await expect(page).toHaveURL(/\/teacher\/classes$/);
    const chip = page.getByTestId('workspace-chip');
    const classes = page.getByTestId('class-card');

    /** Makes `school` the active workspace and opens its classes afresh. */
    const openSchool = async (school: string) => {
      if (!((await chip.textContent()) ?? '').includes(school)) await chip.click();
      await expect(chip).toContainText(school);
      await page.goto('/teacher/classes');
    };

    await openSchool('Riverside Academy');
    await expect(classes).toHaveText([/Class 10R/]);

    await openSchool('Northgate College');
    await expect(classes).toHaveText([/Northgate Biology/]);
    // A new class goes to the active school, whose learners it is offered.
    await page.getByTestId('toggle-new-class').click();
    await page.getByTestId('class-name').fill('Field trip');
    await page.getByTestId('create-class').click();
    await expect(page).toHaveURL(/\/teacher\/classes\/c-[\w-]+$/);
    await expect(page.getByTestId('candidate').filter({ hasText: 'Aiden Brooks' })).toBeVisible();
    await expect(page.getByTestId('candidate').filter({ hasText: 'Kai Brandt' })).toHaveCount(0);
    await page.goto('/teacher/classes');
    await expect(classes).toHaveText([
      /Northgate Biology|Field trip/,
      /Northgate Biology|Field trip/,
    ]);

    await openSchool('Riverside Academy');
    await expect(classes).toHaveText([/Class 10R/]);
  });
});
