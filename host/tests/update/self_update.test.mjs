// The real host updates itself (run under Xvfb by CTest): a copy of the host
// built as the running version, the reference server offering a signed build
// of the next version, the banner's "Update now", visible progress, the
// executable replaced, and the new process started with the restart marker
// removing the old file.
//
// The host is pointed at a proxy in front of the reference server; it hands
// that origin to the client, which takes its releases and downloads there.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  rmSync,
} from "node:fs";
import { createServer, request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import {
  HostSession,
  childrenOf,
  freePort,
  poll,
  running,
} from "../window/webdriver.mjs";

const host = process.env.QUILLARA_HOST;
const next = process.env.QUILLARA_NEXT_HOST;
const releaseTool = process.env.QUILLARA_RELEASE_TOOL;
const updateKey = process.env.QUILLARA_UPDATE_KEY;
const referenceServer = process.env.QUILLARA_SERVER;
const driver = process.env.WEBKIT_WEBDRIVER ?? "WebKitWebDriver";
let origin;

const scratch = mkdtempSync(join(tmpdir(), "quillara-self-update-"));
const installed = join(scratch, "app", "quillara");
const data = join(scratch, "data");

let server;
let proxy;
let session;
let newPid;
// The web view helpers of the first host, which outlive it for a moment.
let oldHelpers = [];
// The download stops halfway until the test has seen the progress.
let releaseDownload;
const downloadGate = new Promise((resolve) => (releaseDownload = resolve));

const sha256 = (path) =>
  createHash("sha256").update(readFileSync(path)).digest("hex");

/** Process ids whose executable is `path`. */
function processesOf(path) {
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === path;
      } catch {
        return false;
      }
    })
    .map(Number);
}

function environmentOf(pid) {
  return readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
}

function listen(target, port) {
  return new Promise((resolve, reject) => {
    target.once("error", reject);
    target.listen(port, "127.0.0.1", () => resolve(target.address().port));
  });
}

// Forwards everything to the reference server; holds release downloads at
// half their length until the gate opens.
function platformProxy(serverPort) {
  return createServer((incoming, outgoing) => {
    const upstream = httpRequest(
      {
        host: "127.0.0.1",
        port: serverPort,
        path: incoming.url,
        method: incoming.method,
        headers: incoming.headers,
      },
      (reply) => {
        outgoing.writeHead(reply.statusCode, reply.headers);
        if (
          !incoming.url.startsWith("/downloads/") ||
          incoming.method !== "GET"
        ) {
          reply.pipe(outgoing);
          return;
        }
        const half = Number(reply.headers["content-length"]) / 2;
        const chunks = [];
        reply.on("data", (chunk) => chunks.push(chunk));
        reply.on("end", async () => {
          const body = Buffer.concat(chunks);
          outgoing.write(body.subarray(0, half));
          await downloadGate;
          outgoing.end(body.subarray(half));
        });
      },
    );
    upstream.on("error", () => outgoing.destroy());
    incoming.pipe(upstream);
  });
}

before(async () => {
  for (const [name, value] of Object.entries({
    host,
    next,
    releaseTool,
    updateKey,
    referenceServer,
  })) {
    assert.ok(value, `${name} is set by CTest`);
  }
  execFileSync("mkdir", ["-p", join(scratch, "app"), data]);
  copyFileSync(host, installed);
  const serverPort = await freePort();
  proxy = platformProxy(serverPort);
  origin = `http://127.0.0.1:${await listen(proxy, 0)}`;
  execFileSync(releaseTool, [
    "publish",
    updateKey,
    "0.2.11",
    origin,
    data,
    next,
  ]);

  server = spawn(
    referenceServer,
    ["--port", String(serverPort), "--data", data, "--no-demo"],
    {
      stdio: ["ignore", "pipe", "inherit"],
    },
  );
  await poll(
    async () => (await fetch(`http://127.0.0.1:${serverPort}/api/health`)).ok,
    {
      what: "the reference server",
    },
  );

  session = await HostSession.start({
    host: installed,
    driver,
    env: { QUILLARA_PLATFORM_ORIGIN: origin },
  });
});

after(async () => {
  releaseDownload();
  if (newPid) {
    // The restarted host and its web view helpers, which write into the
    // scratch folders until they end.
    const family = [newPid, ...childrenOf(newPid), ...oldHelpers];
    for (const pid of family) {
      try {
        process.kill(pid, "SIGTERM");
      } catch {
        // Already gone.
      }
    }
    await poll(() => family.every((pid) => !running(pid)), {
      what: "the restarted host to end",
    }).catch(() => {});
  }
  await session?.close();
  await new Promise((resolve) => (proxy ? proxy.close(resolve) : resolve()));
  server?.kill("SIGTERM");
  rmSync(scratch, {
    recursive: true,
    force: true,
    maxRetries: 20,
    retryDelay: 100,
  });
});

const bannerPhase = `
  const band = document.querySelector('lmt-update-banner [data-phase]');
  return band ? { phase: band.dataset.phase, text: band.textContent.replace(/\\s+/g, ' ').trim() } : null;`;

test("a signed newer build installs itself through the banner and restarts", async () => {
  const [oldPid] = await poll(
    () => processesOf(installed).length === 1 && processesOf(installed),
    {
      what: "the host process",
    },
  );
  await poll(
    () =>
      session.execute(
        `return !!document.querySelector('lmt-root')?.hasAttribute('ng-version');`,
      ),
    { what: "the client to render" },
  );
  const offer = await poll(
    async () => {
      const band = await session.execute(bannerPhase);
      return band?.phase === "available" && band;
    },
    { what: "the update offer" },
  );
  assert.match(offer.text, /Quillara 0\.2\.11 is ready\./);
  await session.execute(
    `document.querySelector('lmt-update-banner button.primary').click();`,
  );
  const progress = await poll(
    async () => {
      const band = await session.execute(bannerPhase);
      const percent = Number(/… (\d+)%/.exec(band?.text ?? "")?.[1] ?? 0);
      return band?.phase === "downloading" && percent > 0 && band;
    },
    { what: "download progress in the banner" },
  );
  assert.match(progress.text, /Downloading 0\.2\.11… (\d|[1-9]\d)%/);
  oldHelpers = childrenOf(oldPid);
  releaseDownload();

  // The old process is gone, the new one runs from the same path with the marker.
  // While a process of the new host is between fork and exec it also runs from
  // this path, so look for the one that carries the marker.
  const marker = `LUMETRA_RESTARTED_FROM=${oldPid}`;
  newPid = await poll(
    () =>
      processesOf(installed).find((pid) => {
        try {
          return pid !== oldPid && environmentOf(pid).includes(marker);
        } catch {
          return false;
        }
      }),
    { what: "the restarted host with the restart marker" },
  );
  await poll(() => !running(oldPid), { what: "the old host to exit" });
  assert.equal(sha256(installed), sha256(next));
  await poll(() => !existsSync(join(scratch, "app", "quillara.old")), {
    what: "the old executable to be removed",
  });
  assert.ok(!existsSync(join(scratch, "app", "quillara.new")));
});
