// End-to-end runner: starts the reference server with a fresh data folder on a
// free port, runs the Playwright suites against it, and stops it again.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

import { startFakeAi } from './fake-ai.mjs';

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = process.env.QUILLARA_BUILD ?? path.resolve(webDir, '..', 'build');
const serverBin = path.join(buildDir, 'server', 'quillara-server');

if (!existsSync(serverBin)) {
  console.error(`e2e: ${serverBin} is missing; run "make build" first`);
  process.exit(1);
}

// The tutor talks to a stand-in AI service, so its replies are known.
const fakeAi = await startFakeAi();
const dataDir = mkdtempSync(path.join(tmpdir(), 'quillara-e2e-'));
// The download page offers the Linux package of the build (`make package`).
const installersDir = path.join(buildDir, 'package');
const installers = existsSync(installersDir) ? ['--installers', installersDir] : [];
const server = spawn(
  serverBin,
  [
    '--port',
    '0',
    '--data',
    dataDir,
    '--dev',
    '--fast-hash',
    '--web',
    path.join(webDir, 'dist', 'lumetra', 'browser'),
    '--ai-endpoint',
    `${fakeAi.origin}/v1/chat/completions`,
    ...installers,
  ],
  { stdio: ['ignore', 'pipe', 'inherit'] },
);

const origin = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error('server did not start within 60 s')), 60_000);
  server.once('exit', (code) => reject(new Error(`server exited early with code ${code}`)));
  readline.createInterface({ input: server.stdout }).on('line', (line) => {
    const m = /listening on (http:\/\/\S+)/.exec(line);
    if (m) {
      clearTimeout(timer);
      resolve(m[1]);
    }
  });
}).catch(async (err) => {
  console.error(`e2e: ${err.message}`);
  server.kill();
  await fakeAi.stop();
  process.exit(1);
});

console.log(`e2e: reference server at ${origin}`);
const runner = spawn(
  'npx',
  ['playwright', 'test', '-c', 'e2e/playwright.config.mjs', ...process.argv.slice(2)],
  {
    cwd: webDir,
    stdio: 'inherit',
    env: {
      ...process.env,
      QUILLARA_BASE_URL: origin,
      QUILLARA_FAKE_AI: fakeAi.origin,
      QUILLARA_PACKAGE_DIR: installers.length ? installersDir : '',
    },
  },
);
const code = await new Promise((resolve) => runner.on('exit', (c) => resolve(c ?? 1)));
server.kill();
await new Promise((resolve) => server.once('exit', resolve));
await fakeAi.stop();
rmSync(dataDir, { recursive: true, force: true });
process.exit(code);
