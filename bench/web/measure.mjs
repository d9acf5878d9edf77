// Figures of the browser build (not a test: nothing here passes or fails):
//  - the size of the game's files, raw and gzip-compressed (what the server sends);
//  - the time to the first frame from a local server, in a fresh profile (median of runs);
//  - the game's own time per frame (its step and drawing commands, not the browser's
//    compositing) in a fight, with DevTools' CPU throttling at 4x (a phone-class CPU), median
//    and 95th percentile.
// Run after building the page (scripts/web or cmake --build --preset web):
//   node bench/web/measure.mjs [--runs N]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import {
  site, startServer, launchBrowser, openPhonePage, waitFor, sleep,
} from '../../tests/web/harness.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 3;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

let raw = 0, gz = 0;
const rows = [];
for (const f of readdirSync(site)) {
  const p = path.join(site, f);
  if (!statSync(p).isFile()) continue;
  const data = readFileSync(p);
  const z = gzipSync(data, { level: 6 }).length;
  raw += data.length;
  gz += z;
  rows.push(`  ${f.padEnd(24)} ${mb(data.length).padStart(10)} ${mb(z).padStart(10)}`);
}
console.log(`files of ${site} (raw, gzip):\n${rows.join('\n')}\n  ${'total'.padEnd(24)} ${mb(raw).padStart(10)} ${mb(gz).padStart(10)}`);

const server = await startServer();
const { browser, close } = await launchBrowser();
try {
  const firsts = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const { page } = await openPhonePage(context, server.url);
    firsts.push(await waitFor(page, () => window.Module?.rumboFirstFrameAt, undefined, { what: 'the first frame' }));
    await context.close();
  }
  console.log(`first frame after navigation: median ${median(firsts).toFixed(0)} ms of ${runs} (${firsts.map((x) => x.toFixed(0)).join(', ')})`);

  const context = await browser.createBrowserContext();
  // No trace: a player's page writes none, and its records would be counted in the frame.
  const { page } = await openPhonePage(context, server.url + '?autoplay=1&seed=7&level=Environment2');
  await waitFor(page, () => window.Module?.rumboFirstFrameAt, undefined, { what: 'the first frame' });
  const inFight = () => page.evaluate(() => window.Module.rumboUiLayout().items?.some((i) => i.name === 'hitButton'));
  for (const until = Date.now() + 600000; !(await inFight());) {
    if (Date.now() > until) throw new Error('the fight did not start');
    await sleep(200);
  }
  await sleep(2000);
  const client = await page.createCDPSession();
  for (const rate of [1, 4]) {
    await client.send('Emulation.setCPUThrottlingRate', { rate });
    await sleep(1000);
    const start = await page.evaluate(() => window.Module.rumboFrameTimes().length);
    await sleep(rate === 1 ? 8000 : 20000);
    const times = await page.evaluate(() => window.Module.rumboFrameTimes());
    const fight = times.slice(-Math.min(times.length, Math.max(30, times.length - start)));
    console.log(`game's own time per frame in a fight, CPU throttled ${rate}x: median ${median(fight).toFixed(2)} ms, ` +
      `95th percentile ${pct(fight, 0.95).toFixed(2)} ms over ${fight.length} frames`);
  }
  await client.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await context.close();
} finally {
  await close();
  server.stop();
}
