// A small W3C WebDriver client for driving the real host executable through
// WebKitWebDriver, on ephemeral loopback ports only.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';

/** A free loopback port, chosen by the system. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** Polls `probe` until it returns a truthy value or the deadline passes. */
export async function poll(probe, { timeoutMs = 30_000, intervalMs = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) {
        return value;
      }
    } catch (error) {
      lastError = error;
    }
    await delay(intervalMs);
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
}

/** Running and not a zombie. */
export function running(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

/** The parent of every running process, by process id. */
function parents() {
  const parentOf = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      // The parent id is the second field after the command's closing bracket.
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parentOf.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Ended while listed.
    }
  }
  return parentOf;
}

/** The children of `pid`. */
export function childrenOf(pid) {
  return [...parents()].filter(([, parent]) => parent === pid).map(([child]) => child);
}

/** Every process below `pid`: children, their children, and so on. */
export function descendantsOf(pid) {
  const parentOf = parents();
  const found = [];
  let level = [pid];
  while (level.length > 0) {
    level = [...parentOf].filter(([, parent]) => level.includes(parent)).map(([child]) => child);
    found.push(...level);
  }
  return found;
}

export class HostSession {
  /**
   * Starts WebKitWebDriver and, through it, the host with --automation. The
   * host gets scratch data folders and the extra environment `env`.
   */
  static async start({ host, driver = 'WebKitWebDriver', env = {} }) {
    const scratch = mkdtempSync(join(tmpdir(), 'quillara-window-'));
    const port = await freePort();
    const child = spawn(driver, [`--port=${port}`], {
      env: {
        ...process.env,
        XDG_DATA_HOME: join(scratch, 'data'),
        XDG_CACHE_HOME: join(scratch, 'cache'),
        XDG_CONFIG_HOME: join(scratch, 'config'),
        ...env,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const output = [];
    child.stdout.on('data', (chunk) => output.push(chunk));
    child.stderr.on('data', (chunk) => output.push(chunk));
    const session = new HostSession(`http://127.0.0.1:${port}`, child, scratch, output);
    try {
      await poll(
        async () => (await session.#request('GET', '/status')).value?.ready,
        { what: 'WebKitWebDriver' },
      );
      // The host starts with this request.
      session.launchedAt = Date.now();
      const created = await session.#request('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary: host, args: ['--automation'] },
          },
        },
      });
      session.id = created.value.sessionId;
    } catch (error) {
      await session.close();
      throw error;
    }
    return session;
  }

  constructor(base, child, scratch, output) {
    this.base = base;
    this.child = child;
    this.scratch = scratch;
    this.output = output;
    this.id = null;
    this.launchedAt = null;
  }

  /** Everything the driver and the host printed so far. */
  log() {
    return Buffer.concat(this.output).toString('utf8');
  }

  async #request(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) {
      const { error, message } = json.value ?? {};
      throw new Error(`${method} ${path}: ${response.status} ${error}: ${message}`);
    }
    return json;
  }

  async command(method, path, body) {
    return (await this.#request(method, `/session/${this.id}${path}`, body)).value;
  }

  /** Runs a function body in the page and returns its (awaited) result. */
  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  /** Runs async code in the page: `script` is an async function body. */
  executeAsync(script, ...args) {
    const wrapper = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${script} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: error instanceof Error ? error.message : error }));`;
    return this.command('POST', '/execute/async', { script: wrapper, args });
  }

  url() {
    return this.command('GET', '/url');
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  /** Clicks the element `selector` finds as a user would (a user gesture). */
  async click(selector) {
    const found = await this.command('POST', '/element', { using: 'css selector', value: selector });
    const [id] = Object.values(found);
    await this.command('POST', `/element/${id}/click`, {});
  }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  /**
   * Ends the session, the driver, the host and the web view's helpers, then
   * removes the scratch folders. The helpers outlive the driver and the host
   * for a moment and keep writing into those folders (caches, storage) until
   * they end, so the folders go only once every process of the tree is gone.
   */
  async close() {
    // A driver ended by a signal has no exit code, only a signal code.
    const driverRuns = () => this.child.exitCode === null && this.child.signalCode === null;
    const tree = new Set(driverRuns() ? descendantsOf(this.child.pid) : []);
    if (this.id) {
      await this.#request('DELETE', `/session/${this.id}`).catch(() => {});
      this.id = null;
    }
    if (driverRuns()) {
      for (const pid of descendantsOf(this.child.pid)) tree.add(pid);
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.child.kill('SIGTERM');
      await exited;
    }
    for (const pid of tree) {
      try {
        process.kill(pid, 'SIGTERM');
      } catch {
        // Already gone.
      }
    }
    await poll(() => [...tree].every((pid) => !running(pid)), {
      what: 'the host and its web view helpers to end',
    });
    rmSync(this.scratch, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
}
