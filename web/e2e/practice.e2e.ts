import { APIRequestContext, Page } from '@playwright/test';

import {
  DEMO_PASSWORD,
  choose,
  demo,
  desktopRuntime,
  expect,
  openReader,
  signInLearner,
  test,
} from './desktop';

// Accounts: learner7@ starts without answers and is used by no other suite;
// learner@ carries the demo history (answers, retention items, the demo
// assignments) and is only read here, apart from handing in `a-7a-rays`.

/** Reads the reference server's API as a demo account, beside the browser's own session. */
async function apiAs(request: APIRequestContext, origin: string, who: string) {
  const login = await request.post(`${origin}/api/auth/login`, {
    data: { email: demo(who), password: DEMO_PASSWORD },
  });
  expect(login.status(), await login.text()).toBe(200);
  const { access_token: token } = (await login.json()) as { access_token: string };
  return async <T>(path: string): Promise<T> => {
    const response = await request.get(`${origin}/api${path}`, {
      headers: { authorization: `Bearer ${token}` },
    });
    expect(response.status(), await response.text()).toBe(200);
    return (await response.json()) as T;
  };
}

const quizCard = (page: Page) => page.getByTestId('quiz-card');
const STORM = 'During a storm, why do you see lightning before you hear thunder?';

test.describe('practice and progress screens in the desktop runtime', () => {
  test.use(desktopRuntime);

  test('a wrong answer is scheduled for review and re-tested until it is right', async ({
    page,
  }) => {
    await signInLearner(page, 'learner7');
    await openReader(page, 'bk-light', 'bk-light-c1-p2');
    const storm = quizCard(page).filter({ hasText: STORM });
    await choose(page, storm, 'Thunder happens later');
    await expect(storm.getByRole('status')).toContainText('Not quite.');

    // The first review of a wrong answer is two hours later: scheduled, not due.
    await page.goto('/study/review');
    const upcoming = page.getByRole('region', { name: 'Coming up' });
    const row = upcoming.getByTestId('review-row').filter({ hasText: STORM });
    await expect(row).toContainText('in 2 h');
    await expect(page.getByTestId('review-start')).toHaveCount(0);
    await expect(page.getByTestId('review-calm')).toContainText('Nothing to review right now');

    await page.goto('/study/book/bk-light/mistakes');
    await expect(page.getByTestId('mistakes-title')).toHaveText('All your mistakes — mixed test');
    await expect(page.getByText('Question 1 of 1')).toBeVisible();
    const card = quizCard(page);
    await expect(card).toContainText(STORM);
    // A slow save: the next round is built before the answer reaches the server.
    await page.route('**/api/me/answers', async (route) => {
      if (route.request().method() === 'POST') await new Promise((r) => setTimeout(r, 1500));
      await route.fallback();
    });
    await card.getByRole('radio', { name: 'Light travels faster than sound' }).click();
    await expect(card.getByRole('status')).toContainText('Correct!');
    await page.getByRole('button', { name: /See result/ }).click();
    const summary = page.getByTestId('runner-summary');
    await expect(summary).toContainText('1 of 1 correct.');

    await summary.getByRole('button', { name: /Again with what's still wrong/ }).click();
    await expect(page.getByTestId('mistakes-none')).toContainText('No mistakes left in this book.');
    await expect(page.getByTestId('runner-summary')).toHaveCount(0);
  });

  test('a smart test of five runs to its summary and the pools follow the answers', async ({
    page,
    request,
    serverOrigin,
  }) => {
    // The right option of every question, as the server holds the book now.
    const api = await apiAs(request, serverOrigin, 'learner7');
    const book = await api<{
      chapters: {
        pages: {
          components: {
            kind: string;
            payload: {
              stem?: { en?: string };
              options?: { text: { en: string }; correct: boolean }[];
            };
          }[];
        }[];
      }[];
    }>('/books/bk-numbers/full');
    const options = new Map<string, { right: string; wrong: string }>();
    for (const component of book.chapters.flatMap((c) => c.pages).flatMap((p) => p.components)) {
      const stem = component.payload.stem?.en;
      const right = component.payload.options?.find((option) => option.correct);
      const wrong = component.payload.options?.find((option) => !option.correct);
      if (stem && right && wrong) options.set(stem, { right: right.text.en, wrong: wrong.text.en });
    }

    // The learner's game state lives on the server, with what earlier stories answered.
    const before = await api<{ total_correct: number }>('/me/game');

    await signInLearner(page, 'learner7');
    await page.goto('/study/smart-test?book=bk-numbers');
    const setup = page.getByTestId('smart-setup');
    await expect(setup.getByLabel('Book')).toHaveValue('bk-numbers');
    await expect(page.getByTestId('pool-weak')).toHaveText('0');
    await expect(page.getByTestId('pool-known')).toHaveText('0');
    const fresh = Number(await page.getByTestId('pool-fresh').textContent());
    expect(fresh).toBeGreaterThan(5);

    const five = setup.getByRole('button', { name: '5', exact: true });
    await five.click();
    await expect(five).toHaveAttribute('aria-pressed', 'true');
    await page.getByRole('button', { name: 'Start test · 5 questions' }).click();

    // Four right and the last one wrong.
    for (let n = 1; n <= 5; n++) {
      await expect(page.getByText(`Question ${n} of 5`)).toBeVisible();
      const card = quizCard(page);
      const stem = (await card.locator('.stem').textContent())?.trim() ?? '';
      const option = options.get(stem);
      expect(option, `the options of “${stem}”`).toBeDefined();
      if (n < 5) {
        await choose(page, card, option!.right);
        await expect(card.getByRole('status')).toContainText('Correct!');
      } else {
        await card.getByRole('radio', { name: option!.wrong, exact: true }).click();
        await expect(card.getByRole('status')).toContainText('Not quite.');
      }
      await page.getByRole('button', { name: n < 5 ? /Next question/ : /See result/ }).click();
    }
    const summary = page.getByTestId('runner-summary');
    await expect(summary).toContainText('4 of 5 correct.');

    await summary.getByRole('button', { name: /New test/ }).click();
    await expect(page.getByTestId('pool-fresh')).toHaveText(String(fresh - 5));
    await expect(page.getByTestId('pool-weak')).toHaveText('1');
    await expect(page.getByTestId('pool-known')).toHaveText('4');
    await expect(page.getByRole('button', { name: 'Start test · 5 questions' })).toBeEnabled();

    // The four right answers count toward the learner's badges.
    await page.goto('/study/badges');
    await expect(page.getByTestId('badge-earned').filter({ hasText: 'First Step' })).toHaveCount(1);
    const earned = await page.getByTestId('badge-earned').count();
    await expect(page.getByTestId('badges-lead')).toContainText(`earned ${earned} of 11 badges`);
    await expect(
      page.getByTestId('badge-locked').filter({ hasText: 'Ten on Target' }),
    ).toContainText(`${before.total_correct + 4} / 10`);
  });

  test('a note written from the reader’s link is recoloured, found and deleted', async ({
    page,
  }) => {
    const text = 'Count the seconds between the flash and the bang.';
    await signInLearner(page, 'learner7');
    await openReader(page, 'bk-light', 'bk-light-c1-p2');
    await page.getByRole('link', { name: /Note/ }).click();
    await expect(page).toHaveURL(/\/study\/notes\?book=bk-light&page=bk-light-c1-p2$/);

    const form = page.getByTestId('note-form');
    await expect(form.getByLabel('Book')).toHaveValue('bk-light');
    await expect(form.getByLabel('Page')).toHaveValue('bk-light-c1-p2');
    await form.getByLabel('Your note').fill(text);
    await form.getByRole('button', { name: 'Save' }).click();
    await expect(form).toHaveCount(0);

    const group = page.getByTestId('note-book-group').filter({ hasText: 'Light and Colour' });
    // The learner's only note, also while it is being edited.
    const note = group.getByTestId('note');
    await expect(note).toHaveText(new RegExp(`^${text}`));
    await expect(note).toHaveAttribute('data-color', 'yellow');
    await expect(group.getByRole('heading', { level: 3 })).toContainText('How fast is light?');

    await note.getByRole('button', { name: 'Green' }).click();
    await expect(note).toHaveAttribute('data-color', 'green');
    await note.getByRole('button', { name: 'Edit' }).click();
    await note.getByLabel('Comment').fill('thunder is the sound of lightning');
    await note.getByRole('button', { name: 'Save' }).click();
    await expect(note).toContainText('thunder is the sound of lightning');

    // Both changes were kept on the server.
    await page.goto('/study/notes');
    await expect(note).toHaveAttribute('data-color', 'green');
    await expect(note.getByRole('button', { name: 'Green' })).toHaveAttribute(
      'aria-pressed',
      'true',
    );

    const search = page.getByRole('searchbox', { name: 'Search' });
    await search.fill('THUNDER IS');
    await expect(note).toBeVisible();
    await expect(page.getByTestId('notes-count')).toHaveText('1 note');
    await search.fill('rainbow');
    await expect(page.getByTestId('notes-no-match')).toHaveText('No notes match your search.');
    await search.fill('');

    page.once('dialog', (dialog) => {
      expect(dialog.message()).toBe('Delete this note?');
      void dialog.accept();
    });
    await note.getByRole('button', { name: 'Delete' }).click();
    await expect(page.getByTestId('notes-empty')).toContainText('No notes yet');
    await page.reload();
    await expect(page.getByTestId('notes-empty')).toBeVisible();
  });

  test('assignments: handing one in shows its score; graded and late ones show their state', async ({
    page,
    request,
    serverOrigin,
  }) => {
    await signInLearner(page, 'learner');
    await page.goto('/study/assignments');
    const card = (id: string) => page.locator(`[data-testid="assignment"][data-id="${id}"]`);
    // Not handed in first, earliest due first; the handed-in one last.
    await expect(page.getByTestId('assignment')).toHaveCount(4);
    expect(
      await page
        .getByTestId('assignment')
        .evaluateAll((cards) => cards.map((c) => c.dataset['id'])),
    ).toEqual(['a-7a-percent', 'a-7a-rays', 'a-7a-colour', 'a-7a-reflection']);

    const late = card('a-7a-percent');
    const due = late.getByTestId('due');
    const colours = await due.evaluate((el) => {
      const probe = document.createElement('span');
      probe.style.color = 'var(--bad)';
      el.after(probe);
      const bad = getComputedStyle(probe).color;
      probe.remove();
      return { due: getComputedStyle(el).color, bad, weight: getComputedStyle(el).fontWeight };
    });
    expect(colours.due).toBe(colours.bad);
    expect(colours.weight).toBe('700');
    // Nothing of it is answered, so it cannot be handed in yet.
    await expect(late.getByRole('button', { name: 'Hand in' })).toBeDisabled();

    const graded = card('a-7a-reflection');
    await expect(graded.getByTestId('score')).toHaveText('60%');
    await expect(graded.getByTestId('result')).toContainText('Graded by your teacher · ✓ 2 ✗ 1');
    await expect(graded.getByTestId('teacher-note')).toHaveText(
      '“Good work on mirrors. Read the page on refraction again before the test.”',
    );
    await expect(graded.getByTestId('hand-in')).toHaveCount(0);
    await expect(graded.getByTestId('due')).not.toHaveClass(/overdue/);

    const rays = card('a-7a-rays');
    await expect(rays.getByTestId('answered')).toHaveText('4 of 4 questions answered');
    await expect(rays.getByTestId('score')).toHaveCount(0);
    await rays.getByRole('button', { name: 'Hand in' }).click();
    await expect(rays.getByTestId('result')).toContainText('Handed in · ✓ 3 ✗ 1');
    await expect(rays.getByTestId('score')).toHaveText('75%');
    await expect(rays.getByRole('button', { name: 'Hand in again' })).toBeEnabled();
    await expect(rays).toHaveClass(/handed-in/);
    await expect(page.getByTestId('hand-in-failed')).toHaveCount(0);

    const api = await apiAs(request, serverOrigin, 'learner');
    const mine =
      await api<{ assignment_id: string; score: number; status: string }[]>('/me/submissions');
    expect(mine.find((sub) => sub.assignment_id === 'a-7a-rays')).toMatchObject({
      score: 75,
      status: 'submitted',
    });
  });

  test('progress and profile show the figures the server holds', async ({
    page,
    request,
    serverOrigin,
  }) => {
    const api = await apiAs(request, serverOrigin, 'learner');
    const answers =
      await api<{ component_id: string; book_id: string; correct: boolean; at: string }[]>(
        '/me/answers',
      );
    const retention = await api<{ next_review_at: string }[]>('/me/retention');
    const enrollments = await api<unknown[]>('/me/enrollments');
    const notes = await api<unknown[]>('/me/notes');
    const mastery = await api<{ topic: string; attempts: number; score: number }[]>('/me/mastery');
    const strong = mastery
      .filter((item) => item.attempts > 0 && item.score >= 0.6)
      .sort((a, b) => b.score - a.score)
      .map((item) => `${item.topic} · ${Math.round(item.score * 100)}%`);
    expect(strong.length).toBeGreaterThan(0);
    const light = new Map(
      answers.filter((a) => a.book_id === 'bk-light').map((a) => [a.component_id, a.correct]),
    );
    const lightRight = [...light.values()].filter(Boolean).length;
    const due = retention.filter((item) => Date.parse(item.next_review_at) <= Date.now()).length;
    expect(light.size).toBeGreaterThan(0);
    expect(due).toBeGreaterThan(0);

    await signInLearner(page, 'learner');
    await page.goto('/study/progress');
    const lightCard = page.getByTestId('book-stats').filter({ hasText: 'Light and Colour' });
    await expect(lightCard.getByTestId('book-meta')).toHaveText(
      `${light.size} of 17 questions · ${Math.round((lightRight / light.size) * 100)}% correct`,
    );
    await expect(lightCard.getByTestId('chapter-row')).toHaveCount(3);
    await expect(page.getByTestId('total-due')).toHaveText(String(due));

    await page.goto('/study/profile');
    await expect(page.getByTestId('profile-name')).toHaveText('Lena Park');
    await expect(page.getByTestId('profile-role')).toHaveText('Learner');
    await expect(page.getByTestId('tile-books')).toHaveText(String(enrollments.length));
    // Answered questions count once each, with their latest verdict, as on every screen.
    const latest = new Map<string, boolean>();
    for (const a of [...answers].sort((x, y) => x.at.localeCompare(y.at))) {
      latest.set(a.component_id, a.correct);
    }
    const right = [...latest.values()].filter(Boolean).length;
    await expect(page.getByTestId('tile-answered')).toHaveText(String(latest.size));
    await expect(page.getByTestId('tile-accuracy')).toHaveText(
      `${Math.round((right / latest.size) * 100)}%`,
    );
    await expect(page.getByTestId('tile-notes')).toHaveText(String(notes.length));
    await expect(page.getByTestId('profile-book')).toHaveCount(enrollments.length);
    await expect(page.getByTestId('strong-topic')).toHaveText(strong);
  });

  test('a page bookmarked in the reader is listed, opened and removed', async ({ page }) => {
    await signInLearner(page, 'learner7');
    await openReader(page, 'bk-numbers', 'bk-numbers-c2-p1');
    const title = await page.getByTestId('reader').getByRole('heading', { level: 1 }).textContent();
    await page.getByTestId('bookmark').click();
    await expect(page.getByTestId('bookmark')).toHaveAttribute('aria-pressed', 'true');

    await page.goto('/study/bookmarks');
    const section = page.locator('section.book').filter({ hasText: 'Numbers at Work' });
    const row = section.getByTestId('bookmark-row');
    await expect(row).toHaveCount(1);
    await expect(row.locator('strong')).toHaveText(title!.trim());
    await expect(row).toContainText('saved ');

    await row.getByRole('link', { name: /Open/ }).click();
    await expect(page).toHaveURL(/\/study\/book\/bk-numbers\?page=bk-numbers-c2-p1$/);
    await expect(page.getByTestId('reader').getByRole('heading', { level: 1 })).toHaveText(
      title!.trim(),
    );
    await expect(page.getByTestId('bookmark')).toHaveAttribute('aria-pressed', 'true');

    await page.goto('/study/bookmarks');
    await row.getByRole('button', { name: 'Remove bookmark' }).click();
    await expect(page.getByTestId('bookmarks-empty')).toContainText('No bookmarks yet');
    await page.reload();
    await expect(page.getByTestId('bookmarks-empty')).toBeVisible();
  });
});
