// Start-up of the host against its floor, in real windows. Prints benchmark lines.
//
//   node ready.mjs <host executable> <bare window executable> [runs]
//
// host_ready_ms: from the request that launches the host to the moment the
// sign-in form's email field takes the focus (each run starts with fresh data
// folders, so no session is restored). host_ready_floor_ratio: that time over
// the same measure for a bare WebKitGTK window serving one such form from
// memory, timed in the same runs (host and floor alternate). Also the host's
// first contentful paint. Times are read on the page's clock, which is the
// wall clock of this process. Medians of the runs.
import { HostSession, poll } from '../tests/window/webdriver.mjs';

const [host, bare, runsText = '5'] = process.argv.slice(2);
const runs = Number(runsText);

// The moment the email field exists and takes the focus, on the page's clock:
// the floor's page marks it itself; in the host the page is watched from the
// driver's first look, and every change of the document is checked at once.
// `early` says the driver looked before the field was there (otherwise the
// sample is late by the driver's round trip).
const whenReady = `
  const mark = performance.getEntriesByName('form-ready')[0];
  if (mark) return { at: performance.timeOrigin + mark.startTime, early: true };
  const ready = () => {
    const input = document.querySelector('input[type=email]');
    if (!input || input.disabled || input.readOnly) return false;
    input.focus();
    return document.activeElement === input;
  };
  const now = () => performance.timeOrigin + performance.now();
  if (ready()) return { at: now(), early: false };
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!ready()) return;
      observer.disconnect();
      resolve({ at: now(), early: true });
    });
    observer.observe(document, { childList: true, subtree: true, attributes: true });
  });`;

const firstPaint = `
  const entry = performance.getEntriesByName('first-contentful-paint')[0];
  return entry ? performance.timeOrigin + entry.startTime : null;`;

async function measure(binary) {
  const session = await HostSession.start({ host: binary });
  try {
    const ready = await poll(
      async () => {
        const reply = await session.executeAsync(whenReady);
        return reply.ok && reply.value;
      },
      { what: 'the email field', intervalMs: 5 },
    );
    const paint = await poll(() => session.execute(firstPaint), { what: 'the first paint' });
    return { ready: ready.at - session.launchedAt, paint: paint - session.launchedAt, early: ready.early };
  } finally {
    await session.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const hostSamples = [];
const floorSamples = [];
for (let i = 0; i < runs; i += 1) {
  hostSamples.push(await measure(host));
  floorSamples.push(await measure(bare));
}
if (process.env.QUILLARA_BENCH_VERBOSE) console.error({ hostSamples, floorSamples });
const hostReady = median(hostSamples.map((sample) => sample.ready));
const floorReady = median(floorSamples.map((sample) => sample.ready));
console.log(`bench: host_ready_ms ${Math.round(hostReady)} ms`);
console.log(`bench: host_ready_floor_ratio ${(hostReady / floorReady).toFixed(2)} x`);
console.log(`bench: host_first_paint_ms ${Math.round(median(hostSamples.map((s) => s.paint)))} ms`);
