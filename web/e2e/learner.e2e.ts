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
import { FAIL_MARKER, FAKE_REPLY, HOLD_MARKER } from './fake-ai.mjs';

/** The stand-in AI service that run.mjs started for the reference server. */
const FAKE_AI = process.env['QUILLARA_FAKE_AI'] ?? '';

/** A request the stand-in AI service received. */
interface AiRequest {
  messages: { role: string; content: string }[];
  stream: boolean;
  max_tokens: number;
}

async function fakeAiRequests(request: APIRequestContext): Promise<AiRequest[]> {
  return (await (await request.get(`${FAKE_AI}/requests`)).json()) as AiRequest[];
}

/** Replaces a component's content through the server's development route. */
async function plant(request: APIRequestContext, origin: string, id: string, payload: object) {
  const response = await request.put(`${origin}/api/dev/components/${id}`, { data: { payload } });
  expect(response.status(), await response.text()).toBeLessThan(300);
}

/** Signs in and opens a book in the reader, at a page when one is named. */
async function openBook(page: Page, who: string, bookId: string, pageId?: string) {
  await signInLearner(page, who);
  await openReader(page, bookId, pageId);
}

const pageTitle = (page: Page) => page.getByTestId('reader').getByRole('heading', { level: 1 });
const quizCard = (page: Page, stem: string) =>
  page.getByTestId('quiz-card').filter({ hasText: stem });
const tutorPanel = (page: Page) => page.getByTestId('tutor-panel');

test.describe('the learner loop in the desktop runtime', () => {
  test.use(desktopRuntime);

  test('reading and answering move the marks, the chapter end and the lobby figures', async ({
    page,
  }) => {
    await signInLearner(page, 'learner2');
    await expect(page).toHaveURL(/\/study$/);
    const xpBefore = Number(await page.getByTestId('lobby-xp').textContent());

    await page.getByTestId('book-card').filter({ hasText: 'Light and Colour' }).click();
    await expect(page).toHaveURL(/\/study\/book\/bk-light$/);
    await expect(pageTitle(page)).toHaveText('Rays and shadows');
    await expect(page.getByTestId('rich-text').first()).toContainText(
      'Light travels in straight lines',
    );
    const toc = page.getByRole('navigation', { name: 'Light and Colour' });
    await expect(toc).toContainText('0 of 17 questions answered');

    await page.getByTestId('pager').getByRole('button', { name: /Next/ }).click();
    await expect(pageTitle(page)).toHaveText('How fast is light?');

    const sunlight = quizCard(page, 'About how long does sunlight take');
    await sunlight.getByRole('radio', { name: '8 minutes' }).click();
    await expect(sunlight.getByRole('status')).toContainText('Correct!');
    await expect(sunlight.getByRole('status')).toContainText(
      '150 million km at 300,000 km/s is about 500 seconds.',
    );
    await expect(sunlight.getByRole('radio', { name: '8 minutes' })).toHaveAttribute(
      'aria-checked',
      'true',
    );
    await expect(sunlight.getByRole('radio', { name: '8 minutes' })).toHaveClass(/\bright\b/);
    await expect(sunlight.getByRole('radio', { name: '8 hours' })).toHaveClass(/\bdim\b/);
    await expect(sunlight.getByRole('button', { name: /Try again/ })).toHaveCount(0);

    const storm = quizCard(page, 'why do you see lightning before you hear thunder');
    await storm.getByRole('radio', { name: 'Thunder happens later' }).click();
    await expect(storm.getByRole('status')).toContainText('Not quite.');
    await expect(storm.getByRole('status')).toContainText('Both start together');
    await expect(storm.getByRole('radio', { name: 'Thunder happens later' })).toHaveClass(
      /\bwrong\b/,
    );
    await expect(storm.getByRole('radio', { name: 'Light travels faster than sound' })).toHaveClass(
      /\bright\b/,
    );
    await expect(storm.getByRole('button', { name: /Try again/ })).toBeVisible();
    for (const radio of await storm.getByRole('radio').all()) await expect(radio).toBeDisabled();

    await expect(toc).toContainText('2 of 17 questions answered');
    await expect(toc.getByRole('button', { name: 'How fast is light?' })).toContainText('✓');
    await expect(toc).toContainText('1 wrong — mixed re-test');

    // The chapter's last page sums the chapter up.
    await page.getByTestId('pager').getByRole('button', { name: /Next/ }).click();
    await expect(pageTitle(page)).toHaveText('Listening corner');
    const end = page.getByTestId('chapter-end');
    await expect(end).toContainText('End of chapter');
    await expect(end).toContainText('You got 1 of 5 questions wrong in this chapter.');
    await expect(end.getByRole('link', { name: /Mixed test of my mistakes/ })).toHaveAttribute(
      'href',
      '/study/book/bk-light/mistakes?chapter=bk-light-c1',
    );

    await toc.getByRole('link', { name: /Lobby/ }).click();
    await expect(page).toHaveURL(/\/study$/);
    await expect(page.getByTestId('lobby-xp')).toHaveText(String(xpBefore + 12));
    await expect(page.getByTestId('lobby-streak')).toHaveText('1');

    // Back in the book: the last page is remembered and the answers come from the server.
    await page.getByTestId('book-card').filter({ hasText: 'Light and Colour' }).click();
    await expect(pageTitle(page)).toHaveText('Listening corner');
    await page
      .getByTestId('pager')
      .getByRole('button', { name: /Previous/ })
      .click();
    await expect(pageTitle(page)).toHaveText('How fast is light?');
    await expect(sunlight.getByRole('status')).toContainText('Correct!');
    await expect(storm.getByRole('status')).toContainText('Not quite.');
  });

  test('answers stay on their cards when a page is revisited and earn XP only once', async ({
    page,
    request,
    serverOrigin,
  }) => {
    // learner3@ answers nothing elsewhere.
    await signInLearner(page, 'learner3');
    const xpBefore = Number(await page.getByTestId('lobby-xp').textContent());
    await openReader(page, 'bk-light', 'bk-light-c3-p1');
    const prism = quizCard(page, 'What does a prism do to white light?');
    const bends = quizCard(page, 'Which colour bends the most in a prism?');
    await choose(page, prism, 'Splits it into colours');
    await choose(page, bends, 'Red');

    const pager = page.getByTestId('pager');
    await pager.getByRole('button', { name: /Next/ }).click();
    await expect(prism).toHaveCount(0);
    await pager.getByRole('button', { name: /Previous/ }).click();
    await expect(prism.getByRole('status')).toContainText('Correct!');
    await expect(
      prism.getByRole('radio', { name: 'Splits it into colours', exact: true }),
    ).toHaveAttribute('aria-checked', 'true');
    for (const radio of await prism.getByRole('radio').all()) await expect(radio).toBeDisabled();
    await expect(bends.getByRole('status')).toContainText('Not quite.');
    await expect(bends.getByRole('radio', { name: 'Red', exact: true })).toHaveAttribute(
      'aria-checked',
      'true',
    );

    // Putting the wrong one right pays for its first right answer.
    await bends.getByRole('button', { name: /Try again/ }).click();
    await choose(page, bends, 'Violet');
    await expect(bends.getByRole('status')).toContainText('Correct!');

    // Answering a question again once it was answered right (here from a second session, as
    // another device would) earns nothing: the server says so.
    const login = await request.post(`${serverOrigin}/api/auth/login`, {
      data: { email: demo('learner3'), password: DEMO_PASSWORD },
    });
    const { access_token: token } = (await login.json()) as { access_token: string };
    const again = await request.post(`${serverOrigin}/api/me/answers`, {
      headers: { authorization: `Bearer ${token}` },
      data: { book_id: 'bk-light', component_id: 'bk-light-c3-p1-k3', chosen: { index: 0 } },
    });
    expect(await again.json()).toMatchObject({ correct: true, xp: 0 });

    await page.reload();
    await expect(prism.getByRole('status')).toContainText('Correct!');
    await expect(bends.getByRole('radio', { name: 'Violet', exact: true })).toHaveAttribute(
      'aria-checked',
      'true',
    );
    await page
      .getByRole('navigation', { name: 'Light and Colour' })
      .getByRole('link', { name: /Lobby/ })
      .click();
    // 10 for the prism, 2 for the wrong colour, 10 for putting it right; revisiting paid nothing.
    await expect(page.getByTestId('lobby-xp')).toHaveText(String(xpBefore + 22));
  });

  test('a page is bookmarked and the bookmark removed again', async ({ page }) => {
    await openBook(page, 'learner3', 'bk-light', 'bk-light-c1-p2');
    const bookmark = page.getByTestId('bookmark');
    await expect(bookmark).toHaveText('☆ Bookmark');
    await expect(bookmark).toHaveAttribute('aria-pressed', 'false');

    await bookmark.click();
    await expect(bookmark).toHaveText('★ Bookmarked');
    await expect(bookmark).toHaveAttribute('aria-pressed', 'true');
    await expect(bookmark).toHaveAttribute('title', 'Remove the bookmark from this page');

    await page.reload();
    await expect(pageTitle(page)).toHaveText('How fast is light?');
    await expect(bookmark).toHaveAttribute('aria-pressed', 'true');
    // Other pages are not marked.
    await page.getByTestId('pager').getByRole('button', { name: /Next/ }).click();
    await expect(bookmark).toHaveAttribute('aria-pressed', 'false');
    await page
      .getByTestId('pager')
      .getByRole('button', { name: /Previous/ })
      .click();

    await bookmark.click();
    await expect(bookmark).toHaveAttribute('aria-pressed', 'false');
    await page.reload();
    await expect(pageTitle(page)).toHaveText('How fast is light?');
    await expect(bookmark).toHaveAttribute('aria-pressed', 'false');
    await expect(page.getByRole('alert')).toHaveCount(0);
  });

  test('the tutor’s reply streams in from the AI service with the page as context', async ({
    page,
    request,
  }) => {
    // The stand-in service holds this reply halfway until the test releases it.
    const question = `Why is there a shadow behind the ball? ${HOLD_MARKER}`;
    await openBook(page, 'learner4', 'bk-light', 'bk-light-c1-p1');
    await page.getByTestId('tutor-open').click();
    const panel = tutorPanel(page);
    await expect(panel).toBeVisible();
    await expect(panel).toContainText('Stuck on something?');

    await panel.getByPlaceholder('Type a question…').fill(question);
    await panel.getByRole('button', { name: 'Send' }).click();
    await expect(panel.locator('.msg.user')).toHaveText(question);

    const reply = panel.locator('.msg.assistant').last();
    const words = FAKE_REPLY.split(' ');
    const firstHalf = words.slice(0, words.length / 2).join(' ');
    // Half written, still streaming: the rest of the reply has not arrived yet.
    await expect(reply).toHaveText(firstHalf);
    await expect(reply.locator('.cursor')).toBeVisible();
    await expect(panel.getByPlaceholder('Type a question…')).toBeDisabled();

    await request.post(`${FAKE_AI}/release`);
    await expect(reply).toHaveText(FAKE_REPLY);
    await expect(reply.locator('.cursor')).toHaveCount(0);
    await expect(reply).not.toHaveClass(/\boffline\b/);
    await expect(panel.getByPlaceholder('Type a question…')).toBeEnabled();

    const sent = await fakeAiRequests(request);
    const mine = sent.find((body) => body.messages.at(-1)?.content === question);
    expect(mine?.stream).toBe(true);
    expect(mine?.max_tokens).toBe(500);
    expect(mine?.messages[0].role).toBe('system');
    expect(mine?.messages[0].content).toContain(
      'Current material: Light and Colour — Rays and shadows. Light travels in straight lines',
    );
  });

  test('when the AI fails the tutor shows the question’s explanation and the offline note', async ({
    page,
    request,
    serverOrigin,
  }) => {
    const explanation = 'A half is cut into fewer, so bigger, pieces than a third.';
    await plant(request, serverOrigin, 'bk-numbers-c2-p3-k2', {
      stem: { en: `Which share of a cake is larger? ${FAIL_MARKER}` },
      options: [
        { id: 'o1', text: { en: 'One third' }, correct: false },
        { id: 'o2', text: { en: 'One half' }, correct: true },
      ],
      explanation: { en: explanation },
    });
    await openBook(page, 'learner5', 'bk-numbers', 'bk-numbers-c2-p3');

    const card = quizCard(page, 'Which share of a cake is larger?');
    await card.getByRole('radio', { name: 'One third' }).click();
    await expect(card.getByRole('status')).toContainText(explanation);

    const stream = page.waitForResponse((response) => response.url().includes('/ai/chat/stream'));
    await card.getByRole('button', { name: /Explain it to me/ }).click();
    // The server accepts the request and reports the upstream failure inside the stream.
    expect((await stream).status()).toBe(200);

    const panel = tutorPanel(page);
    await expect(panel).toBeVisible();
    await expect(panel.locator('.msg.user')).toHaveText(
      `Explain: “Which share of a cake is larger? ${FAIL_MARKER}”`,
    );
    const offline = panel.locator('.msg.offline');
    await expect(offline).toHaveText(
      `${explanation}\n\nThe AI tutor isn't available right now. Above is the explanation from the book.`,
      { useInnerText: true },
    );
    await expect(offline.locator('.cursor')).toHaveCount(0);
    const sent = await fakeAiRequests(request);
    expect(sent.some((body) => body.messages.at(-1)?.content.includes(FAIL_MARKER))).toBe(true);
  });

  test('hostile markup in a page is shown as text and never runs', async ({
    page,
    request,
    serverOrigin,
  }) => {
    const hostile = [
      '<p>Safe text stays on the page.</p>',
      '<script>window.__pwned = "script"; alert("script")</script>',
      '<img src="/no-such-image.png" onerror="window.__pwned = \'img\'; alert(\'img\')">',
      '<a id="js-link" href="javascript:window.__pwned=\'link\';alert(\'link\')">Click me</a>',
      '<svg onload="window.__pwned=\'svg\'"><script>window.__pwned="svg-script"</script>',
      '<a href="javascript:window.__pwned=\'svg-link\'"><text y="20">svg link</text></a></svg>',
      '<iframe src="javascript:parent.__pwned=\'iframe\'"></iframe>',
      '<details open ontoggle="window.__pwned=\'toggle\'"><summary>More</summary>x</details>',
      '<form action="javascript:window.__pwned=\'form\'"><button>Send it</button></form>',
      '<math><mtext><table><mglyph><style><img src=x onerror="window.__pwned=\'mxss\'">',
      '</style></mglyph></table></mtext></math>',
      '<p style="background:url(javascript:window.__pwned=\'css\')">Styled</p>',
    ].join('');
    await plant(request, serverOrigin, 'bk-numbers-c1-p3-k1', { html: { en: hostile } });

    const dialogs: string[] = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    await openBook(page, 'learner6', 'bk-numbers', 'bk-numbers-c1-p3');
    const readerUrl = page.url();
    const rich = page.getByTestId('rich-text').first();
    await expect(rich).toContainText('Safe text stays on the page.');
    await expect(rich).toContainText('Click me');

    // Give the broken image its error event before looking.
    await expect
      .poll(() =>
        rich.evaluate((el) => [...el.querySelectorAll('img')].every((img) => img.complete)),
      )
      .toBe(true);
    const left = await rich.evaluate((el) => {
      const all = [...el.querySelectorAll('*')];
      return {
        scripts: el.querySelectorAll('script, iframe, object, embed, form').length,
        handlers: all.flatMap((node) =>
          [...node.attributes].filter((a) => a.name.startsWith('on')).map((a) => a.name),
        ),
        jsUrls: all.flatMap((node) =>
          [...node.attributes]
            .filter((a) => /^\s*javascript:/i.test(a.value))
            .map((a) => `${a.name}=${a.value}`),
        ),
      };
    });
    expect(left).toEqual({ scripts: 0, handlers: [], jsUrls: [] });

    await rich.getByText('Click me').click();
    await rich.getByText('svg link').click({ force: true });
    await expect(page).toHaveURL(readerUrl);
    expect(await page.evaluate(() => (window as { __pwned?: unknown }).__pwned)).toBeUndefined();
    expect(dialogs).toEqual([]);
  });
});
