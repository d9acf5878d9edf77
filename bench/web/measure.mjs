// Figures of the browser build (not a test: nothing here passes or fails):
//  - the size of the game's files, raw, gzip and Brotli (the server sends the precompressed
//    copies the build writes beside them);
//  - the time to the first frame from a local server, in a fresh profile (median of runs);
//  - the game's own time per frame (its step and drawing commands, not the browser's
//    compositing) in fights only, with DevTools' CPU throttling at 1x, 4x and 6x (phone-class
//    CPUs): median, 95th and 99th percentile over fight frames only (frames read in batches, a
//    batch kept when the fight's controls were up at both of its ends; autoplay goes on to the
//    next level's fight as each ends);
//  - the main thread's CPU over a minute at the menu and a minute paused (what the battery pays
//    for a screen that does not move).
// Run after building the page (scripts/web or cmake --build --preset web):
//   node bench/web/measure.mjs [--runs N] [--site DIR] [--fight-frames N] [--idle-seconds S] [--out FILE]
// --out writes the table (markdown) too, e.g. bench/results/web-frame-cost.md.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';
import path from 'node:path';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
if (arg('--site')) process.env.RUMBO_WEB_SITE = path.resolve(arg('--site'));
const { site, PHONE, startServer, launchBrowser, openPhonePage, waitFor, sleep, centreOf } = await import('../../tests/web/harness.mjs');

const runs = Number(arg('--runs', 3));
const fightFrames = Number(arg('--fight-frames', 900));
const idleSeconds = Number(arg('--idle-seconds', 60));
const parts = new Set(arg('--parts', 'files,first,fight,idle').split(','));
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const pct = (xs, p) => { const s = sorted(xs); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const kb = (n) => (n / 1e3).toFixed(1) + ' kB';
const out = [];
const say = (line) => { console.log(line); out.push(line); };
// Frames run so far. A build from before the page could say counts its display frames instead
// (it ran one game frame in each).
const countFrames = async (page) => {
  await page.evaluateOnNewDocument(() => {
    window.rumboRafFrames = 0;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => { window.rumboRafFrames++; cb(t); });
  });
};
// CPU seconds used so far by a process and all its descendants (the browser: its page, GPU and
// other processes), from /proc.
const ticks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' })) || 100;
const treeCpu = (root) => {
  const procs = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' '); // after the name, which may hold spaces
      procs.push({ pid: Number(d), ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / ticks });
    } catch (e) { /* gone */ }
  }
  const inTree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (!inTree.has(p.pid) && inTree.has(p.ppid)) { inTree.add(p.pid); grew = true; }
  }
  return procs.filter((p) => inTree.has(p.pid)).reduce((sum, p) => sum + p.cpu, 0);
};
const framesOf = (page) => page.evaluate(() => (window.Module.rumboFrameCount ? window.Module.rumboFrameCount() : window.rumboRafFrames));

let raw = 0, gz = 0, br = 0;
const rows = [];
for (const f of parts.has('files') ? readdirSync(site) : []) {
  const p = path.join(site, f);
  if (!statSync(p).isFile() || /\.(br|gz)$/.test(f)) continue;
  const data = readFileSync(p);
  const z = gzipSync(data, { level: 9 }).length;
  const b = brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  raw += data.length;
  gz += z;
  br += b;
  rows.push(`| ${f} | ${kb(data.length)} | ${kb(z)} | ${kb(b)} |`);
}
if (parts.has('files')) say(`Files of the page (${path.relative(process.cwd(), site) || site}):\n`);
if (parts.has('files')) {
  say('| file | raw | gzip -9 | Brotli 11 |\n|---|---:|---:|---:|');
  rows.forEach(say);
  say(`| total | ${kb(raw)} | ${kb(gz)} | ${kb(br)} |\n`);
}

const server = await startServer();
const { browser, close } = await launchBrowser();
try {
  const firsts = [];
  for (let i = 0; i < (parts.has('first') ? runs : 0); i++) {
    const context = await browser.createBrowserContext();
    const { page } = await openPhonePage(context, server.url);
    firsts.push(await waitFor(page, () => window.Module?.rumboFirstFrameAt, undefined, { what: 'the first frame' }));
    await context.close();
  }
  if (firsts.length) say(`First frame after navigation: median ${pct(firsts, 0.5).toFixed(0)} ms of ${runs} (${firsts.map((x) => x.toFixed(0)).join(', ')})\n`);

  // ---- Fight frames
  if (parts.has('fight')) {
    const context = await browser.createBrowserContext();
    // No trace: a player's page writes none, and its records would be counted in the frame.
    const { page } = await openPhonePage(context, server.url + '?autoplay=1&seed=7', { before: countFrames });
    await waitFor(page, () => window.Module?.rumboFirstFrameAt, undefined, { what: 'the first frame' });
    const inFight = () => page.evaluate(() => !!window.Module.rumboUiLayout().items?.some((i) => i.name === 'hitButton'));
    const client = await page.createCDPSession();
    say('Game\'s own time per frame in fights (ms):\n');
    say('| CPU throttle | frames | median | p95 | p99 |\n|---|---:|---:|---:|---:|');
    for (const rate of [1, 4, 6]) {
      await client.send('Emulation.setCPUThrottlingRate', { rate });
      const times = [];
      for (const until = Date.now() + 600000; times.length < fightFrames && Date.now() < until;) {
        const before = await framesOf(page);
        const fightBefore = await inFight();
        await sleep(1000);
        const fightAfter = await inFight();
        const ms = await page.evaluate(() => window.Module.rumboFrameTimes());
        const batch = Math.min((await framesOf(page)) - before, ms.length);
        if (fightBefore && fightAfter && batch > 0) times.push(...ms.slice(-batch));
      }
      if (!times.length) throw new Error(`no fight frames at ${rate}x`);
      say(`| ${rate}x | ${times.length} | ${pct(times, 0.5).toFixed(2)} | ${pct(times, 0.95).toFixed(2)} | ${pct(times, 0.99).toFixed(2)} |`);
    }
    await client.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await context.close();
  }

  // ---- Idle screens: the menu, then a fight paused (no CPU throttle)
  if (parts.has('idle')) {
    const idle = await browser.createBrowserContext();
    // At pixel ratio 1: software drawing at 3x would hold the frame rate under 30 by itself.
    const opened = await openPhonePage(idle, server.url + '?seed=5',
      { before: countFrames, viewport: { ...PHONE, deviceScaleFactor: 1 } });
    const ip = opened.page;
    await waitFor(ip, () => window.Module?.calledRun && window.Module.rumboUiLayout().items?.some((i) => i.name === 'playButton'),
      undefined, { what: 'the menu', timeout: 300000 });
    const cdp = await ip.createCDPSession();
    await cdp.send('Performance.enable');
    const cpuOver = async (seconds) => {
      const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
      const a = await metric();
      const c0 = treeCpu(browser.process().pid);
      const f0 = await framesOf(ip);
      await sleep(seconds * 1000);
      const b = await metric();
      const c1 = treeCpu(browser.process().pid);
      const f1 = await framesOf(ip);
      return { cpu: (b.TaskDuration - a.TaskDuration) / seconds, all: (c1 - c0) / seconds, fps: (f1 - f0) / seconds };
    };
    await sleep(2000);
    const menu = await cpuOver(idleSeconds);
    const play = await centreOf(ip, 'playButton');
    await ip.touchscreen.tap(play.x, play.y);
    await waitFor(ip, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'gameStartText'), undefined,
      { what: 'TOUCH TO START', timeout: 300000 });
    const start = await centreOf(ip, 'gameStartText');
    await ip.touchscreen.tap(start.x, start.y);
    await waitFor(ip, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'pauseButton'), undefined,
      { what: 'the pause button', timeout: 60000 });
    await sleep(1500);
    for (let i = 0; i < 10 && !(await centreOf(ip, 'resumeButton')); i++) {
      const pause = await centreOf(ip, 'pauseButton');
      if (pause) await ip.touchscreen.tap(pause.x, pause.y);
      await sleep(700);
    }
    if (!(await centreOf(ip, 'resumeButton'))) throw new Error('the fight could not be paused');
    const paused = await cpuOver(idleSeconds);
    say(`\nIdle screens at pixel ratio 1 over ${idleSeconds} s each (CPU time per second of the page's main thread, and of`);
    say('the whole browser with its GPU process, which draws in software here; the game\'s frames per second):\n');
    say('| screen | page main thread | whole browser | game fps |\n|---|---:|---:|---:|');
    for (const [name, m] of [['menu', menu], ['paused fight', paused]])
      say(`| ${name} | ${(m.cpu * 100).toFixed(1)} % | ${(m.all * 100).toFixed(0)} % | ${m.fps.toFixed(1)} |`);
    await idle.close();
  }
} finally {
  await close();
  server.stop();
}
const outFile = arg('--out');
if (outFile) writeFileSync(outFile, out.join('\n') + '\n');
