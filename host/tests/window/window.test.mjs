// The real host executable in a real window (run under Xvfb by CTest): it
// shows the packaged client, the client reaches its commands, storage and the
// platform origin work, and pages of other origins get no bridge.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { HostSession, descendantsOf, poll, running } from './webdriver.mjs';

const host = process.env.QUILLARA_HOST;
const driver = process.env.WEBKIT_WEBDRIVER ?? 'WebKitWebDriver';
const clientOrigin = 'quillara://app.localhost';

// Stands in for the platform backend and for an outside site.
const seenOrigins = [];
// The client's own backend calls, by path; each finds nothing, as a backend
// that admits the client's origin would answer.
const clientCalls = [];
const listener = createServer((request, response) => {
  if (request.url.startsWith('/api/') && request.url !== '/api/ping') {
    const cors = {
      'access-control-allow-origin': clientOrigin,
      'access-control-allow-headers': request.headers['access-control-request-headers'] ?? '',
    };
    if (request.method === 'OPTIONS') {
      response.writeHead(204, cors);
      response.end();
      return;
    }
    clientCalls.push(request.url);
    response.writeHead(404, { ...cors, 'content-type': 'application/json' });
    response.end('{"error":"not_found"}');
    return;
  }
  if (request.url === '/api/ping') {
    seenOrigins.push(request.headers.origin);
    response.writeHead(200, {
      'content-type': 'application/json',
      'access-control-allow-origin': clientOrigin,
    });
    response.end('{"pong":true}');
    return;
  }
  response.writeHead(200, { 'content-type': 'text/html' });
  response.end('<!doctype html><title>outside</title><p id="outside">outside page</p>');
});

let session;
let listenerPort;
let openedLog;
let notificationService;
let notificationLog;
// Where the host saves downloads in this test instead of asking (the test
// build's stand-in for the save dialog).
const downloadFolder = mkdtempSync(join(tmpdir(), 'quillara-downloads-'));

// The desktop's notification service, as a fake on the test's session bus.
async function startNotificationService(scratch) {
  const program = process.env.QUILLARA_FAKE_NOTIFICATIONS;
  assert.ok(program, 'QUILLARA_FAKE_NOTIFICATIONS names the fake notification service');
  notificationLog = join(scratch, 'notifications.txt');
  notificationService = spawn(program, [notificationLog], { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  notificationService.stdout.on('data', (chunk) => (output += chunk));
  await poll(() => output.includes('ready'), { what: 'the notification service' });
}

const shownNotifications = () =>
  existsSync(notificationLog) ? readFileSync(notificationLog, 'utf8').split('\n').filter(Boolean) : [];

// The desktop's handler for tel: links is a script that notes each address it
// is given, so the test sees what the host handed to the desktop.
function installDialer(scratch) {
  openedLog = join(scratch, 'opened.txt');
  const dialer = join(scratch, 'dialer.sh');
  writeFileSync(dialer, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`);
  chmodSync(dialer, 0o755);
  mkdirSync(join(scratch, 'data', 'applications'), { recursive: true });
  writeFileSync(
    join(scratch, 'data', 'applications', 'test-dialer.desktop'),
    `[Desktop Entry]\nType=Application\nName=Dialer\nExec=${dialer} %u\n` +
      'MimeType=x-scheme-handler/tel;\n',
  );
  mkdirSync(join(scratch, 'config'), { recursive: true });
  writeFileSync(
    join(scratch, 'config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/tel=test-dialer.desktop\n',
  );
}

const openedLinks = () =>
  existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : [];

async function clickLink(href) {
  return session.execute(
    `
    const link = document.createElement('a');
    link.href = arguments[0];
    link.target = '_blank';
    document.body.append(link);
    const click = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
    link.dispatchEvent(click);
    link.remove();
    return click.defaultPrevented;`,
    href,
  );
}

before(async () => {
  assert.ok(host, 'QUILLARA_HOST names the host executable');
  await new Promise((resolve) => listener.listen(0, '127.0.0.1', resolve));
  listenerPort = listener.address().port;
  session = await HostSession.start({
    host,
    driver,
    env: {
      QUILLARA_PLATFORM_ORIGIN: `http://127.0.0.1:${listenerPort}`,
      QUILLARA_DOWNLOAD_FOLDER: downloadFolder,
    },
  });
  installDialer(session.scratch);
  await startNotificationService(session.scratch);
});

after(async () => {
  if (process.env.QUILLARA_SCREENSHOT && session?.id) {
    writeFileSync(process.env.QUILLARA_SCREENSHOT, await session.screenshot());
  }
  if (process.env.QUILLARA_HOST_LOG) {
    writeFileSync(process.env.QUILLARA_HOST_LOG, session?.log() ?? '');
  }
  await session?.close();
  notificationService?.kill();
  listener.close();
  rmSync(downloadFolder, { recursive: true, force: true });
});

// The framework has bootstrapped the root component and the routed page shows
// the product's name.
const clientRendered = `
  const root = document.querySelector('lmt-root');
  return !!root && root.hasAttribute('ng-version') && root.textContent.includes('Quillara');`;

async function openClient() {
  await session.navigate(`${clientOrigin}/index.html`);
  await poll(() => session.execute(clientRendered), { what: 'the client to render' });
}

test('the window shows the packaged client and its script ran', async () => {
  await poll(async () => (await session.url()).startsWith(`${clientOrigin}/`), {
    what: 'the start page',
  });
  await poll(() => session.execute(clientRendered), { what: 'the client to render' });
  const page = await session.execute(`
    const styles = Array.from(document.querySelectorAll('style'));
    return {
      componentStyles: styles.filter((style) => style.nonce).length,
      appliedStyles: styles.filter((style) => style.sheet && style.sheet.cssRules.length > 0).length,
      styleCount: styles.length,
      size: [window.innerWidth, window.innerHeight],
      qrEncoder: typeof window.qrcode,
    };`);
  // The components' styles carry the style nonce and were applied.
  assert.ok(page.componentStyles > 0, 'the framework put the style nonce on its styles');
  assert.equal(page.appliedStyles, page.styleCount);
  assert.deepEqual(page.size, [1280, 840]);
  // The one external script, loaded from the packaged origin with its nonce.
  assert.equal(page.qrEncoder, 'function');
});

test('the window cannot be made smaller than 960 x 640', async () => {
  const rect = await session.command('POST', '/window/rect', { width: 800, height: 600 });
  assert.deepEqual([rect.width, rect.height], [960, 640]);
  assert.deepEqual(await session.execute(`return [innerWidth, innerHeight];`), [960, 640]);
  await session.command('POST', '/window/rect', { width: 1280, height: 840 });
});

test('the client reaches its commands through the bridge', async () => {
  await openClient();
  const version = await session.executeAsync(`return window.__QUILLARA_HOST__.invoke('app_version');`);
  assert.deepEqual(version, { ok: true, value: '0.2.10' });
  const progress = await session.executeAsync(
    `return window.__QUILLARA_HOST__.invoke('update_progress', {});`,
  );
  assert.deepEqual(progress, { ok: true, value: { received: 0, total: 0 } });
  const unknown = await session.executeAsync(`return window.__QUILLARA_HOST__.invoke('nope');`);
  assert.deepEqual(unknown, { ok: false, error: 'unknown command: nope' });
});

test('the secure store keeps a secret in the Secret Service', async () => {
  await openClient();
  const roundTrip = await session.executeAsync(`
    const host = window.__QUILLARA_HOST__;
    const key = 'lumetra.window-test.v1';
    const stored = await host.invoke('secure_set', { key, value: 's3cret' });
    const read = await host.invoke('secure_get', { key });
    const removed = await host.invoke('secure_remove', { key });
    return [stored, read, removed, await host.invoke('secure_get', { key })];`);
  assert.deepEqual(roundTrip, { ok: true, value: [null, 's3cret', null, null] });
});

test('local and session storage work on the private origin', async () => {
  await openClient();
  await session.execute(`
    localStorage.setItem('lumetra.test.v1', 'kept');
    sessionStorage.setItem('lumetra.tab.v1', 'tab');`);
  await openClient();
  const stored = await session.execute(
    `return [localStorage.getItem('lumetra.test.v1'), sessionStorage.getItem('lumetra.tab.v1')];`,
  );
  assert.deepEqual(stored, ['kept', 'tab']);
});

test('the policy lets the page fetch the platform origin and nothing else', async () => {
  await openClient();
  const platform = await session.executeAsync(
    `const response = await fetch(arguments[0] + '/api/ping'); return response.json();`,
    `http://127.0.0.1:${listenerPort}`,
  );
  assert.deepEqual(platform, { ok: true, value: { pong: true } });
  assert.deepEqual(seenOrigins, [clientOrigin]);

  const other = await session.executeAsync(
    `await fetch(arguments[0] + '/api/ping'); return 'fetched';`,
    `http://localhost:${listenerPort}`,
  );
  assert.equal(other.ok, false, 'connect-src blocks other origins');
  assert.equal(seenOrigins.length, 1);
  const evaluated = await session.execute(`try { return eval('1'); } catch { return 'blocked'; }`);
  assert.equal(evaluated, 'blocked');
});

test("the client calls the backend the host was configured with", async () => {
  await openClient();
  assert.equal(
    await session.execute(`return window.__QUILLARA_HOST__.platformOrigin;`),
    `http://127.0.0.1:${listenerPort}`,
  );
  // The release check runs at every start of the desktop client.
  await poll(() => clientCalls.includes('/api/app/releases'), {
    what: "the client's release check at the host's origin",
  });
});

test('outside links are intercepted, handed to the desktop, and the page stays', async () => {
  await openClient();
  const before = await session.url();
  assert.equal(await clickLink('tel:+15550100'), true);
  assert.equal(await session.url(), before);
  await poll(() => openedLinks().includes('tel:+15550100'), { what: 'the dialer to be started' });
});

test('only the client may open outside links', async () => {
  await session.navigate(`http://localhost:${listenerPort}/outside`);
  await poll(() => session.execute(`return !!document.getElementById('outside');`), {
    what: 'the outside page',
  });
  // The message handler is reachable from any page; without the client's
  // token its messages are dropped, in the current and the earlier form.
  await session.execute(`
    const channel = window.webkit.messageHandlers.quillaraOpenLink;
    channel.postMessage('tel:+15550666');
    channel.postMessage(JSON.stringify({ token: 'guess', url: 'tel:+15550667' }));`);
  // The client's next link is handed over after them: once it arrives, the
  // refused ones would have too.
  await openClient();
  assert.equal(await clickLink('tel:+15550101'), true);
  await poll(() => openedLinks().includes('tel:+15550101'), { what: 'the dialer to be started' });
  assert.deepEqual(openedLinks(), ['tel:+15550100', 'tel:+15550101']);
});

// Asks for notification permission as the client does: from a button the user
// clicks (WebKit prompts only on a user gesture).
async function askNotificationPermission() {
  await session.execute(`
    window.permissionAnswer = null;
    const button = document.createElement('button');
    button.id = 'ask-notifications';
    button.textContent = 'Allow';
    Object.assign(button.style, { position: 'fixed', top: '0', left: '0', zIndex: '99999' });
    button.onclick = async () => {
      window.permissionAnswer = await Notification.requestPermission();
      button.remove();
    };
    document.body.append(button);`);
  // The client's route transitions may still cover the page for a moment.
  await poll(() => session.click('#ask-notifications').then(() => true), {
    what: 'the button to take the click',
  });
  return poll(() => session.execute(`return window.permissionAnswer;`), {
    what: 'the permission answer',
  });
}

test('the client may show desktop notifications, and a click reaches it', async () => {
  await openClient();
  assert.equal(await askNotificationPermission(), 'granted');
  await session.execute(`
    window.notificationClicks = 0;
    const shown = new Notification('Quillara', { body: 'Chapter 2 is ready' });
    shown.onclick = () => window.notificationClicks++;`);
  await poll(() => shownNotifications().includes('Quillara\tChapter 2 is ready'), {
    what: 'the notification on the session bus',
  });
  // The fake service clicks each notification it is shown.
  await poll(() => session.execute(`return window.notificationClicks === 1;`), {
    what: 'the click to reach the page',
  });
});

test('other pages may not show notifications', async () => {
  await session.navigate(`http://localhost:${listenerPort}/outside`);
  await poll(() => session.execute(`return !!document.getElementById('outside');`), {
    what: 'the outside page',
  });
  assert.equal(await askNotificationPermission(), 'denied');
  await openClient();
});

test('a page of another origin gets no bridge', async () => {
  await session.navigate(`http://localhost:${listenerPort}/outside`);
  await poll(() => session.execute(`return !!document.getElementById('outside');`), {
    what: 'the outside page',
  });
  assert.equal(await session.execute(`return typeof window.__QUILLARA_HOST__;`), 'undefined');
  const direct = await session.executeAsync(`
    const channel = window.webkit.messageHandlers.quillaraInvoke;
    return channel.postMessage(JSON.stringify({ command: 'app_version' }));`);
  assert.deepEqual(direct, { ok: false, error: 'the command bridge serves only the client' });
  await openClient();
});

test('the client raised no policy violations', () => {
  // The host writes the pages' console to its output in test builds. Expected:
  // only the fetch to another origin made on purpose above.
  const violations = session
    .log()
    .split('\n')
    .filter((line) => line.includes('SECURITY ERROR'))
    .filter((line) => !line.includes(`http://localhost:${listenerPort}/api/ping`));
  assert.deepEqual(violations, []);
});

test('a download is saved as a file and the client shows where it went', async () => {
  await openClient();
  const calendar =
    'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillara//Calendar//EN\r\n' +
    'BEGIN:VEVENT\r\nUID:1@quillara\r\nSUMMARY:Éxamen – تقرير\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n';
  // As the calendar page offers its .ics: a blob link with a file name.
  await session.execute(
    `
    window.downloadReports = [];
    window.__QUILLARA_HOST__.events.addEventListener('download', (event) =>
      window.downloadReports.push(event.detail));
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([arguments[0]], { type: 'text/calendar;charset=utf-8' }));
    link.download = arguments[1];
    document.body.append(link);
    link.click();
    link.remove();`,
    calendar,
    'calendar-2026-12-17.ics',
  );
  const saved = join(downloadFolder, 'calendar-2026-12-17.ics');
  await poll(() => existsSync(saved) && readFileSync(saved, 'utf8') === calendar, {
    what: 'the calendar file in the chosen folder',
  });
  const reports = await poll(
    () => session.execute(`return window.downloadReports.length > 0 && window.downloadReports;`),
    { what: "the host's report" },
  );
  assert.deepEqual(reports, [{ status: 'saved', path: saved }]);
  await poll(
    () => session.execute(`return document.querySelector('lmt-toasts').textContent;`),
    { what: 'the toast' },
  ).then((toasts) => assert.ok(toasts.includes(saved), toasts));
});

test('closing ends the host and its web view helpers before their folders go', async () => {
  const tree = descendantsOf(session.child.pid);
  assert.ok(tree.length >= 2, 'the host and at least one web view helper run');
  await session.close();
  assert.deepEqual(tree.filter(running), []);
  assert.equal(existsSync(session.scratch), false);
});
