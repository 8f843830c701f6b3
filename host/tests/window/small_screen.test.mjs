// The real host on a laptop-sized screen (Xvfb at 1366 x 768, no panels): the
// window fits the screen, centred, instead of running off its bottom. Started
// without the tests' download folder, a download asks where to save.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { HostSession, poll } from './webdriver.mjs';

const host = process.env.QUILLARA_HOST;
const driver = process.env.WEBKIT_WEBDRIVER ?? 'WebKitWebDriver';
const screen = { width: 1366, height: 768 };

let session;

before(async () => {
  assert.ok(host, 'QUILLARA_HOST names the host executable');
  session = await HostSession.start({ host, driver });
});

after(async () => {
  await session?.close();
});

/** Geometry of the mapped top-level windows titled `title`, as the X server sees them. */
function windowsTitled(title) {
  const tree = execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' });
  return tree
    .split('\n')
    .filter((line) => line.includes(`"${title}"`))
    .map((line) => /0x[0-9a-f]+/.exec(line)[0])
    .map((id) => execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' }))
    .filter((info) => /Map State: IsViewable/.test(info))
    .map((info) => {
      const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)[1]);
      return {
        x: field('Absolute upper-left X'),
        y: field('Absolute upper-left Y'),
        width: field('Width'),
        height: field('Height'),
      };
    });
}

test('the window fits a 1366 x 768 screen, centred, at the configured width', async () => {
  await poll(() => session.execute(`return document.readyState === 'complete';`), {
    what: 'the start page',
  });
  const [shown] = await poll(() => {
    const found = windowsTitled('Quillara');
    return found.length === 1 ? found : null;
  }, { what: 'the main window on the X server' });

  assert.ok(shown.x >= 0 && shown.y >= 0, `inside the screen: ${JSON.stringify(shown)}`);
  assert.ok(shown.x + shown.width <= screen.width, `no wider: ${JSON.stringify(shown)}`);
  assert.ok(shown.y + shown.height <= screen.height, `no taller: ${JSON.stringify(shown)}`);
  // Centred: as much room on the left as on the right, give or take a pixel
  // and the frame a window manager would add on the right (none runs here).
  const right = screen.width - shown.x - shown.width;
  assert.ok(Math.abs(right - shown.x) <= 16 + 1, `centred: ${JSON.stringify(shown)}`);

  // The width has room and stays as configured; the page sees the fitted size.
  const inner = await session.execute(`return [innerWidth, innerHeight];`);
  assert.equal(inner[0], 1280);
  assert.ok(inner[1] < 840 && inner[1] >= 640, `fitted height: ${inner[1]}`);
});

test('a download asks where to save it, proposing a plain file name', async () => {
  await session.execute(`
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(['a;b\\r\\n'], { type: 'text/csv' }));
    link.download = '.questions.csv';
    document.body.append(link);
    link.click();
    link.remove();`);
  // The save dialog is titled with the name it proposes: no hidden file.
  await poll(() => windowsTitled('questions.csv').length === 1, { what: 'the save dialog' });
});
