// Drives the browser build in Debian's headless Chromium through puppeteer-core: serves the
// site with scripts/web-serve.py on a free loopback port, opens it as a landscape phone
// (844x390 CSS pixels, pixel ratio 3, touch) and gives the tests the page and what it reported.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const site = process.env.RUMBO_WEB_SITE || path.join(repo, 'build', 'web', 'site');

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

// The static server of scripts/web, on a port the system picks.
export async function startServer() {
  if (!existsSync(path.join(site, 'rumbo.wasm'))) throw new Error(`no browser build in ${site}`);
  const proc = spawn('python3', [path.join(repo, 'scripts', 'web-serve.py'), site, '--port', '0',
    '--mount', `test-data=${path.join(repo, 'tests', 'data')}`],
    { env: { ...process.env, RUMBO_WEB_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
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
  return { url, stop: () => proc.kill('SIGTERM') };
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
export async function openPhonePage(browser, url, { viewport = PHONE } = {}) {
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
