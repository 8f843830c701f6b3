// Time from starting the host to the packaged client's first contentful
// paint, in a real window. Prints one benchmark line.
//
//   node first_paint.mjs <host executable> [runs]
//
// The clock starts just before the WebDriver session is requested (which
// launches the host); the paint time is the page's own first-contentful-paint
// entry, on the same wall clock. The median of the runs is reported.
import { HostSession, poll } from '../tests/window/webdriver.mjs';

const [host, runsText = '3'] = process.argv.slice(2);
const runs = Number(runsText);
const samples = [];
for (let i = 0; i < runs; i += 1) {
  const started = Date.now();
  const session = await HostSession.start({ host });
  try {
    const paint = await poll(
      () =>
        session.execute(`
          const entry = performance.getEntriesByName('first-contentful-paint')[0];
          return entry ? performance.timeOrigin + entry.startTime : null;`),
      { what: 'the first contentful paint' },
    );
    samples.push(paint - started);
  } finally {
    await session.close();
  }
}
samples.sort((a, b) => a - b);
if (process.env.QUILLARA_BENCH_VERBOSE) console.error(samples);
console.log(`bench: host_first_paint_ms ${Math.round(samples[Math.floor(samples.length / 2)])} ms`);
