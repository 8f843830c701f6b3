import { Page } from '@playwright/test';

import { demo, desktopRuntime, expect, signIn, test } from './desktop';

/** Every learner screen, with a book that has pages, questions and mistakes. */
const SCREENS = [
  '/study',
  '/study/book/bk-light',
  '/study/book/bk-light/mistakes',
  '/study/review',
  '/study/smart-test',
  '/study/progress',
  '/study/badges',
  '/study/profile',
  '/study/assignments',
  '/study/notes',
  '/study/bookmarks',
];

const PHONE = { width: 390, height: 844 };
const WINDOW = { width: 1366, height: 860 };

/** Floating layers, and the controls that they must never cover. */
const FLOATING = ['[data-testid=tutor-open]', '[data-testid=permission-card]'];
const CONTROLS = ['[data-testid=tab-bar]', '[data-testid=pager]', '[data-testid=pager] .btn'];

async function useLanguage(page: Page, lang: string) {
  await page.evaluate((code) => localStorage.setItem('lumetra.lang.v1', code), lang);
}

/** Opens a screen and waits until its data has loaded. */
async function open(page: Page, path: string) {
  await page.goto(path);
  await expect(page.locator('main')).toBeVisible();
  await page.waitForLoadState('networkidle');
  await expect(page.locator('main lmt-loading-line')).toHaveCount(0);
}

/**
 * What is wrong with the layout of the open screen, scrolled to its end:
 * content wider than the screen, or a floating layer over a control.
 */
function layoutFaults(page: Page, args: { floating: string[]; controls: string[] }) {
  return page.evaluate(({ floating, controls }) => {
    const faults: string[] = [];
    const main = document.querySelector('main');
    main?.scrollTo(0, main.scrollHeight);
    for (const scroller of [document.documentElement, main]) {
      if (scroller && scroller.scrollWidth > scroller.clientWidth) {
        faults.push(
          `${scroller.tagName} is ${scroller.scrollWidth - scroller.clientWidth} px too wide`,
        );
      }
    }
    const boxes = (selector: string) =>
      [...document.querySelectorAll(selector)]
        .map((el) => el.getBoundingClientRect())
        .filter((box) => box.width > 0 && box.height > 0);
    for (const layer of floating) {
      for (const control of controls) {
        for (const a of boxes(layer)) {
          for (const b of boxes(control)) {
            const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
            const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
            if (across > 0 && down > 0) faults.push(`${layer} covers ${control}`);
          }
        }
      }
    }
    return faults;
  }, args);
}

/** Opens the reader's second page, whose title ends in a question mark. */
async function openSecondPage(page: Page) {
  await open(page, '/study/book/bk-light?page=bk-light-c1-p2');
  await expect(page.getByTestId('reader').getByRole('heading', { level: 1 })).toHaveText(
    'How fast is light?',
  );
}

/** `dir` attribute and resulting direction of each element that matches. */
function directions(page: Page, selector: string) {
  return page
    .locator(selector)
    .evaluateAll((els) =>
      els.map((el) => `${el.getAttribute('dir')}:${getComputedStyle(el).direction}`),
    );
}

test.describe('learner screens', () => {
  test.use(desktopRuntime);

  test('fit a phone in English and Arabic, keep book text in its own direction, and leave the question beside the tutor', async ({
    page,
  }) => {
    test.setTimeout(240_000);
    await page.setViewportSize(PHONE);
    // The notification card stays up: it is one of the layers under test.
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);

    const faults: string[] = [];
    for (const lang of ['en', 'ar']) {
      await useLanguage(page, lang);
      for (const path of SCREENS) {
        await open(page, path);
        await expect(page.locator('html')).toHaveAttribute('lang', lang);
        const found = await layoutFaults(page, { floating: FLOATING, controls: CONTROLS });
        faults.push(...found.map((fault) => `${lang} ${path}: ${fault}`));
      }
    }
    expect(faults).toEqual([]);

    // Still in Arabic. Both floating layers are up on the reader, so the checks
    // above had something to check.
    await openSecondPage(page);
    await expect(page.getByTestId('permission-card')).toBeVisible();
    await expect(page.getByTestId('tutor-open')).toBeVisible();
    await expect(page.locator('html')).toHaveAttribute('dir', 'rtl');
    // A right-to-left paragraph would show "?How fast is light".
    expect(await directions(page, '[data-testid=reader] h1')).toEqual(['auto:ltr']);
    for (const selector of ['[data-testid=rich-text]', '[data-testid=quiz-card] .stem']) {
      const found = await directions(page, selector);
      expect(found.length, selector).toBeGreaterThan(0);
      expect(new Set(found), selector).toEqual(new Set(['auto:ltr']));
    }
    // Forward is to the left: the Next arrow is mirrored.
    const nextArrow = page.getByTestId('pager').locator('.btn-primary .dir-arrow');
    expect(await nextArrow.evaluate((el) => getComputedStyle(el).transform)).toBe(
      'matrix(-1, 0, 0, 1, 0, 0)',
    );

    // On a desktop window the open tutor is a column beside the page.
    await useLanguage(page, 'en');
    await page.setViewportSize(WINDOW);
    await openSecondPage(page);
    await page.getByTestId('tutor-open').click();
    const panel = page.getByTestId('tutor-panel');
    await expect(panel).toHaveClass(/\bopen\b/);
    await expect
      .poll(() => panel.evaluate((el) => Math.round(el.getBoundingClientRect().right)))
      .toBe(WINDOW.width);
    const panelLeft = await panel.evaluate((el) => el.getBoundingClientRect().left);
    const content = await page
      .locator('[data-testid=quiz-card], [data-testid=reader] h1, [data-testid=pager]')
      .evaluateAll((els) => els.map((el) => el.getBoundingClientRect().right));
    expect(content.length).toBeGreaterThan(2);
    expect(content.filter((right) => right > panelLeft)).toEqual([]);
  });
});

test.describe('staff screens on a phone', () => {
  test.use(desktopRuntime);

  test('open the sidebar as a drawer from a named menu button, which keeps focus and gives it back', async ({
    page,
  }, testInfo) => {
    test.setTimeout(180_000);
    await page.setViewportSize(PHONE);
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    const menu = page.getByRole('button', { name: 'Menu', exact: true });
    const drawer = page.getByRole('dialog', { name: 'Menu' });

    for (const who of ['teacher', 'admin', 'publisher', 'parent', 'coach']) {
      await page.context().clearCookies();
      await page.goto('/login');
      await page.evaluate(() => localStorage.clear());
      await signIn(page, demo(who));
      await expect(page).not.toHaveURL(/\/login/);
      await expect(page.getByTestId('shell-sidebar')).toBeHidden();

      await menu.click();
      await expect(drawer).toBeVisible();
      await expect(menu).toHaveAttribute('aria-expanded', 'true');
      await expect(drawer.getByRole('button', { name: 'Log out' })).toBeInViewport();
      expect(await layoutFaults(page, { floating: [], controls: [] }), who).toEqual([]);
      if (who === 'teacher') {
        await page.screenshot({ path: testInfo.outputPath('staff-phone-menu.png') });
        // Focus starts in the drawer and never leaves it, either way round.
        const focusInDrawer = () =>
          page.evaluate(() => !!document.activeElement?.closest('#shell-drawer'));
        expect(await focusInDrawer()).toBe(true);
        for (const key of [...Array(30).fill('Tab'), ...Array(5).fill('Shift+Tab')]) {
          await page.keyboard.press(key);
          expect(await focusInDrawer(), key).toBe(true);
        }
      }
      await page.keyboard.press('Escape');
      await expect(drawer).toBeHidden();
      await expect(menu).toBeFocused();
      await expect(menu).toHaveAttribute('aria-expanded', 'false');

      // Following a link closes the drawer.
      await menu.click();
      await drawer.getByRole('link').last().click();
      await expect(drawer).toBeHidden();
    }
  });
});

test.describe('learner pages shared with the staff', () => {
  test.use(desktopRuntime);

  test('keep the page margins on a phone and in a window, in either direction', async ({
    page,
  }) => {
    test.setTimeout(120_000);
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);

    const faults: string[] = [];
    for (const size of [PHONE, WINDOW]) {
      await page.setViewportSize(size);
      for (const lang of ['en', 'ar']) {
        await useLanguage(page, lang);
        for (const path of ['/study/settings', '/study/account', '/study/search']) {
          await open(page, path);
          const box = await page.locator('main h1').first().boundingBox();
          const main = await page.locator('main').boundingBox();
          if (!box || !main) throw new Error(`${path} has no heading`);
          const start = lang === 'ar' ? main.x + main.width - (box.x + box.width) : box.x - main.x;
          if (start < 16)
            faults.push(`${size.width} ${lang} ${path}: heading ${start} px from the edge`);
        }
      }
    }
    expect(faults).toEqual([]);
  });
});

test.describe('the review page', () => {
  test.use(desktopRuntime);

  test('fits a phone with its three tiles and long headings in every script', async ({
    page,
  }, testInfo) => {
    test.setTimeout(120_000);
    await page.setViewportSize(PHONE);
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);

    const faults: string[] = [];
    for (const lang of ['en', 'de', 'ar']) {
      await useLanguage(page, lang);
      await open(page, '/study/review');
      await expect(page.getByTestId('review-tiles').locator('.tile')).toHaveCount(3);
      // Headings as long as real ones get: a book's own question, a long compound word.
      await page.evaluate(() => {
        const long =
          'Lichtgeschwindigkeitsmessungsunsicherheitsabschätzung und Brechungsindexbestimmung';
        for (const el of document.querySelectorAll('main h1, main h2, main .tile span')) {
          el.textContent = `${el.textContent} ${long}`;
        }
      });
      faults.push(
        ...(await layoutFaults(page, { floating: [], controls: [] })).map((f) => `${lang}: ${f}`),
      );
      const clipped = await page.evaluate(() =>
        [...document.querySelectorAll('main h1, main h2, main .tile, main .tile *')]
          .filter((el) => {
            const box = el.getBoundingClientRect();
            return (
              el.scrollWidth > el.clientWidth + 1 ||
              box.left < -1 ||
              box.right > document.documentElement.clientWidth + 1
            );
          })
          .map((el) => `${el.tagName.toLowerCase()}.${el.className}`),
      );
      faults.push(...clipped.map((what) => `${lang}: ${what} is cut`));
      if (lang === 'ar') {
        await page.locator('main').evaluate((main) => main.scrollTo(0, 0));
        await page.screenshot({ path: testInfo.outputPath('review-phone-ar.png') });
      }
    }
    expect(faults).toEqual([]);
  });
});

test.describe('scroll places', () => {
  test.use(desktopRuntime);

  test('a new page starts at the top and back returns to the place left', async ({ page }) => {
    test.setTimeout(90_000);
    await page.setViewportSize(PHONE);
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);
    const main = page.locator('main');
    const scrollTop = () => main.evaluate((el) => Math.round(el.scrollTop));

    await open(page, '/study/progress');
    const target = await main.evaluate((el) => {
      el.scrollTo(0, Math.min(400, el.scrollHeight - el.clientHeight));
      return Math.round(el.scrollTop);
    });
    expect(target).toBeGreaterThan(100);

    await page.getByTestId('tab-bar').getByRole('link', { name: 'Lobby' }).click();
    await expect(page).toHaveURL(/\/study$/);
    await expect(page.locator('[data-testid=book-card]').first()).toBeVisible();
    await expect.poll(scrollTop).toBe(0);

    await page.goBack();
    await expect(page).toHaveURL(/\/study\/progress$/);
    await expect.poll(scrollTop).toBe(target);
  });
});

test.describe('the notification offer', () => {
  test.use(desktopRuntime);

  test('waits until someone has signed in', async ({ page }) => {
    await page.setViewportSize(PHONE);
    await page.goto('/login');
    await expect(page.getByLabel('Email')).toBeVisible();
    await expect(page.getByText('Forgot your password?')).toBeVisible();
    // The card used to show at once on this page.
    await page.waitForLoadState('networkidle');
    await expect(page.getByTestId('permission-card')).toHaveCount(0);

    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);
    await expect(page.getByTestId('permission-card')).toBeVisible();
  });
});

/**
 * Where the boxes of the matched elements' text crowd: two closer than 2 px
 * that share a line, or one within 2 px of the screen edge (or beyond it).
 * Each selector is a group checked against itself.
 */
function crowding(page: Page, groups: string[]) {
  return page.evaluate((selectors) => {
    const faults: string[] = [];
    const width = document.documentElement.clientWidth;
    for (const selector of selectors) {
      const boxes = [...document.querySelectorAll(selector)]
        .map((el) => {
          const range = document.createRange();
          range.selectNodeContents(el);
          return { text: el.textContent!.trim(), box: range.getBoundingClientRect() };
        })
        .filter(({ box }) => box.width > 0 && box.height > 0);
      if (boxes.length === 0) faults.push(`nothing matches ${selector}`);
      for (const [i, a] of boxes.entries()) {
        if (a.box.left < 2 || a.box.right > width - 2) {
          faults.push(`“${a.text}” reaches the screen edge`);
        }
        for (const b of boxes.slice(i + 1)) {
          const across = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
          const down = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
          if (across > -2 && down > 0) faults.push(`“${a.text}” touches “${b.text}”`);
        }
      }
    }
    return faults;
  }, groups);
}

/** The controls a floating layer covers at any scroll place of the page, top to bottom. */
async function coveredWhileScrolling(page: Page, layer: string, controls: string) {
  const covered = new Set<string>();
  const main = page.locator('main');
  const [height, view] = await main.evaluate((el) => [el.scrollHeight, el.clientHeight]);
  for (let top = 0; ; top += Math.max(40, Math.floor(view / 3))) {
    const found = await main.evaluate(
      (el, args) => {
        el.scrollTo(0, args.top);
        const over = document.querySelector(args.layer)?.getBoundingClientRect();
        if (!over || over.width === 0) return ['no layer'];
        // Only what shows counts: a control scrolled out of the page area is hidden by it.
        const shown = el.getBoundingClientRect();
        return [...document.querySelectorAll(args.controls)]
          .filter((control) => !control.closest(args.layer))
          .filter((control) => {
            const box = control.getBoundingClientRect();
            const top = Math.max(box.top, shown.top);
            const bottom = Math.min(box.bottom, shown.bottom);
            const across = Math.min(box.right, over.right) - Math.max(box.left, over.left);
            const down = Math.min(bottom, over.bottom) - Math.max(top, over.top);
            return box.width > 0 && across > 0 && down > 0;
          })
          .map((control) => `${control.tagName.toLowerCase()} “${control.textContent!.trim()}”`);
      },
      { top, layer, controls },
    );
    found.forEach((what) => covered.add(what));
    if (top >= height - view) break;
  }
  return [...covered];
}

/** How much narrower a date input is than the date it holds beside its picker button. */
function dateShortfall(page: Page, selector: string) {
  return page.locator(selector).evaluate((input: HTMLInputElement) => {
    const style = getComputedStyle(input);
    const inner =
      input.clientWidth - parseFloat(style.paddingInlineStart) - parseFloat(style.paddingInlineEnd);
    // The field writes the date in the browser's own form, digits and separators.
    const shown = new Intl.DateTimeFormat(navigator.language, {
      day: '2-digit',
      month: '2-digit',
      year: 'numeric',
    }).format(new Date(`${input.value}T12:00:00`));
    const context = document.createElement('canvas').getContext('2d')!;
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const pickerButton = 24;
    return Math.ceil(context.measureText(shown).width + pickerButton - inner);
  });
}

/** Book covers drawn cut: filling a box of other proportions than the image. */
function croppedCovers(page: Page) {
  return page.locator('.cover img').evaluateAll((imgs: HTMLImageElement[]) => {
    const loaded = imgs.filter((img) => img.complete && img.naturalWidth > 0);
    if (loaded.length === 0) return ['no cover image loaded'];
    return loaded
      .filter((img) => {
        const box = img.getBoundingClientRect();
        const ratio = img.naturalWidth / img.naturalHeight;
        return (
          getComputedStyle(img).objectFit === 'cover' &&
          Math.abs(ratio - box.width / box.height) > 0.02
        );
      })
      .map((img) => img.getAttribute('src') ?? '');
  });
}

test.describe('German long words', () => {
  test.use(desktopRuntime);

  test('break inside their own box on learner screens; the tutor button covers no control', async ({
    page,
  }) => {
    test.setTimeout(300_000);
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('learner'));
    await expect(page).toHaveURL(/\/study$/);
    await useLanguage(page, 'de');

    const faults: string[] = [];
    const controls =
      'main button, main a.btn, main input, main select, main textarea, [data-testid=quiz-card] label';
    for (const size of [PHONE, WINDOW]) {
      await page.setViewportSize(size);
      const at = (what: string) => `${size.width} ${what}`;
      for (const path of [
        '/study/book/bk-light?page=bk-light-c1-p2',
        '/study/review',
        '/study/book/bk-light/mistakes',
      ]) {
        await open(page, path);
        await expect(page.getByTestId('tutor-open')).toBeVisible();
        const covered = await coveredWhileScrolling(page, '[data-testid=tutor-open]', controls);
        faults.push(...covered.map((what) => at(`${path}: the tutor button covers ${what}`)));
        faults.push(...(await layoutFaults(page, { floating: [], controls: [] })).map(at));
      }
      if (size === PHONE) {
        faults.push(...(await crowding(page, ['[data-testid=tab-bar] a span'])).map(at));
      }

      await open(page, '/study/calendar');
      await page.getByTestId('event-date').fill('2026-12-17');
      const short = await dateShortfall(page, '[data-testid=event-date]');
      if (short > 0) faults.push(at(`the date field is ${short} px too narrow for its date`));

      // The storefront has a frame of its own, without the learner's main area.
      await page.goto('/marketplace');
      await expect(page.getByTestId('market-book').first()).toBeVisible();
      await page.waitForLoadState('networkidle');
      faults.push(...(await croppedCovers(page)).map((src) => at(`cover ${src} is cut`)));
      faults.push(...(await layoutFaults(page, { floating: [], controls: [] })).map(at));
    }
    // Mirrored, the button sits at the other edge: the review's start button stays clear.
    await useLanguage(page, 'ar');
    await page.setViewportSize(PHONE);
    await open(page, '/study/review');
    await expect(page.getByTestId('review-start')).toBeVisible();
    const mirrored = await coveredWhileScrolling(page, '[data-testid=tutor-open]', controls);
    faults.push(...mirrored.map((what) => `390 ar /study/review: the tutor button covers ${what}`));
    expect(faults).toEqual([]);

    // Due dates name the month in German; conversations keep their English dates.
    await useLanguage(page, 'de');
    await open(page, '/study/assignments');
    await expect(page.getByTestId('due').first()).toHaveText(
      /\d{1,2}\. (Jan\.|Feb\.|März|Apr\.|Mai|Juni|Juli|Aug\.|Sept\.|Okt\.|Nov\.|Dez\.), \d\d:\d\d/,
    );
    await open(page, '/study/messages');
    await expect(page.getByTestId('conversation').first()).toContainText(
      /\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)(?!\p{Ll})/u,
    );
  });

  test('break inside their own column on the teacher’s class cards', async ({ page }) => {
    test.setTimeout(120_000);
    const card = page.getByTestId('permission-card');
    await page.addLocatorHandler(card, () => card.getByRole('button', { name: 'Not now' }).click());
    await signIn(page, demo('teacher'));
    await expect(page).toHaveURL(/\/teacher\/classes$/);
    await useLanguage(page, 'de');

    const faults: string[] = [];
    for (const size of [PHONE, WINDOW]) {
      await page.setViewportSize(size);
      await open(page, '/teacher/classes');
      await expect(page.getByTestId('class-card').first()).toContainText('Beherrschung');
      // Cards sit apart, so the labels of all of them form one group.
      const crowded = await crowding(page, ['[data-testid=class-card] .figures .small']);
      faults.push(...crowded.map((fault) => `${size.width} ${fault}`));
      faults.push(
        ...(await layoutFaults(page, { floating: [], controls: [] })).map(
          (f) => `${size.width} ${f}`,
        ),
      );
    }
    expect(faults).toEqual([]);
  });
});
