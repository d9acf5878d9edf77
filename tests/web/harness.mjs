// Drives the browser build in Debian's headless Chromium through puppeteer-core: serves the
// site with scripts/web-serve.py on a free loopback port, opens it as a landscape phone
// (844x390 CSS pixels, pixel ratio 3, touch) and gives the tests the page and what it reported.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const site = process.env.RUMBO_WEB_SITE || path.join(repo, 'build', 'web', 'site');

export const shots = process.env.RUMBO_WEB_SHOTS || path.join(repo, 'build', 'web-shots');
export const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const PHONE_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/130.0.0.0 Mobile Safari/537.36';

function chromiumPath() {
  if (process.env.RUMBO_CHROMIUM) return process.env.RUMBO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/web-setup installs it)');
}

// The static server of scripts/web, on a port the system picks. With `requests`, its log of
// requests is kept (one line each: method, path, status) in the returned `requests` array.
export async function startServer({ requests: keepRequests = false } = {}) {
  if (!existsSync(path.join(site, 'rumbo.wasm'))) throw new Error(`no browser build in ${site}`);
  const proc = spawn('python3', [path.join(repo, 'scripts', 'web-serve.py'), site, '--port', '0',
    '--mount', `test-data=${path.join(repo, 'tests', 'data')}`],
    { env: { ...process.env, RUMBO_WEB_QUIET: keepRequests ? '0' : '1' }, stdio: ['ignore', 'pipe', keepRequests ? 'pipe' : 'inherit'] });
  const requests = [];
  if (keepRequests) {
    let partial = '';
    proc.stderr.on('data', (d) => {
      const lines = (partial + d).split('\n');
      partial = lines.pop();
      for (const l of lines) {
        const m = l.match(/"(\w+) (\S+) HTTP\/[\d.]+" (\d+)/);
        if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]) });
      }
    });
  }
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`the server exited with ${code}`)));
  });
  return { url, requests, stop: () => proc.kill('SIGTERM') };
}

export async function launchBrowser() {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'rumbo-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-default-apps', '--mute-audio', '--autoplay-policy=user-gesture-required',
    `--user-data-dir=${userDataDir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    userDataDir, protocolTimeout: 900000 });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page as a phone, collecting what the console and the page say.
// `before` runs on the page before it is opened (to intercept its requests, say).
export async function openPhonePage(browser, url, { viewport = PHONE, before = null } = {}) {
  const page = await browser.newPage();
  await page.setUserAgent(PHONE_UA);
  await page.setViewport(viewport);
  const log = { errors: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  if (before) await before(page);
  await page.goto(url, { waitUntil: 'load' });
  return { page, log };
}

// Waits until `fn` (run in the page) returns a truthy value; returns it.
export async function waitFor(page, fn, arg, { timeout = 60000, what = 'the page' } = {}) {
  try {
    const handle = await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
    return await handle.jsonValue();
  } catch (e) {
    throw new Error(`timed out waiting for ${what}: ${e.message}${e.cause ? ` (${e.cause.message || e.cause})` : ""}`);
  }
}

export const traceOf = (page) => page.evaluate(() => (window.Module?.rumboTraceLines || []).map((l) => JSON.parse(l)));
export const layoutOf = (page) => page.evaluate(() => window.Module.rumboUiLayout());

// The centre of a named UI element in CSS pixels from the top left, or null when not shown.
export async function centreOf(page, name) {
  const l = await layoutOf(page);
  const it = l.items.find((i) => i.name === name);
  if (!it) return null;
  const [x, y, w, h] = it.rect;
  const r = l.pixelRatio;
  return { x: (x + w / 2) / r, y: (l.screen[1] - (y + h / 2)) / r };
}

// Closes a full-screen ad if one is up, with a touch on its close button as a player would;
// true if there was one.
export async function closeAd(page) {
  const l = await layoutOf(page);
  if (!l.adClose) return false;
  const [x, y, w, h] = l.adClose;
  await page.touchscreen.tap((x + w / 2) / l.pixelRatio, (l.screen[1] - (y + h / 2)) / l.pixelRatio);
  return true;
}

// Waits for the game's first frame; returns the time it took from navigation start (ms).
export const firstFrame = (page) => waitFor(page, () => window.Module?.rumboFirstFrameAt, undefined,
  { what: 'the first frame' });

// Fingers through the DevTools protocol (puppeteer's own touchscreen has one finger only). A start
// or a move sends every finger that is down, as a phone reports them; an end sends the lifted finger
// alone, since Chromium releases the points a touchEnd lists: listing the ones still down would lift
// the stick's thumb instead of HIT's.
export class Fingers {
  constructor(client) { this.client = client; this.down = new Map(); }
  points() { return [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id })); }
  async start(id, x, y) {
    this.down.set(id, { x, y });
    await this.client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }
  async end(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    await this.client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: p.x, y: p.y, id }] });
  }
  async tap(id, x, y, holdMs = 80) {
    await this.start(id, x, y);
    await sleep(holdMs);
    await this.end(id);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The trace records of one kind (and, optionally, matching fields).
export const records = (trace, ev, fields = {}) =>
  trace.filter((r) => r.ev === ev && Object.entries(fields).every(([k, v]) => (v instanceof RegExp ? v.test(r[k]) : r[k] === v)));

// Waits for a trace record; returns it.
export function waitForRecord(page, ev, fields, opts = {}) {
  return waitFor(page, ([e, f]) => {
    const lines = window.Module?.rumboTraceLines || [];
    for (const l of lines) {
      const r = JSON.parse(l);
      if (r.ev === e && Object.entries(f).every(([k, v]) => r[k] === v)) return r;
    }
    return null;
  }, [ev, fields], { what: `a ${ev} record ${JSON.stringify(fields)}`, ...opts });
}

export const sceneActive = (page, name) => waitForRecord(page, 'scene', { name, op: 'activate' }, { timeout: 300000 });

// A fresh browser profile (its own IndexedDB) with one phone page, closed after the test.
export async function phoneIn(t, browser, url, opts) {
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const opened = await openPhonePage(context, url, opts);
  // What the page said, for a failure's report.
  t.after(() => { if (opened.log.errors.length) console.log(`page errors:\n${opened.log.errors.join('\n')}`); });
  return { context, ...opened };
}

// A level starts with TOUCH TO START: a touch on it shows the fight's controls.
export async function startFight(page) {
  await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'gameStartText'),
    undefined, { what: 'TOUCH TO START', timeout: 300000 });
  const start = await centreOf(page, 'gameStartText');
  await page.touchscreen.tap(start.x, start.y);
  await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'hitButton'),
    undefined, { what: 'the fight controls', timeout: 60000 });
  // The game may open with an interstitial: the player closes it and plays.
  for (let i = 0; i < 20; i++) {
    if (await closeAd(page)) await sleep(500);
    else if (i > 4) break;
    else await sleep(300);
  }
}

// The text of the page's status box ('' while hidden) and its button's label ('' without one).
export const statusOf = (page) => page.evaluate(() => {
  const box = document.getElementById('status');
  const button = document.getElementById('status-action');
  return {
    text: box.classList.contains('hidden') ? '' : document.getElementById('status-text').textContent,
    button: button.hidden || box.classList.contains('hidden') ? '' : button.textContent,
  };
});

// A test file's server and browser, started before its tests and closed after them; `phone`
// opens a phone page in a fresh profile for one test.
export function testBed() {
  const bed = {};
  before(async () => {
    mkdirSync(shots, { recursive: true });
    bed.server = await startServer();
    bed.chromium = await launchBrowser();
  });
  after(async () => {
    await bed.chromium?.close();
    bed.server?.stop();
  });
  bed.phone = (t, query = '', opts) => phoneIn(t, bed.chromium.browser, bed.server.url + query, opts);
  return bed;
}
