// The page around the browser build, as a phone player meets it: the download's progress and its
// failure, one save across two tabs, the browser's storage failing under the game, a first visit
// that downloads each file once and then plays offline, a drag that turns the camera by its
// length, and the idle screens' pace.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  PHONE, startServer, openPhonePage, waitFor, waitForRecord, traceOf, centreOf, firstFrame, Fingers, sleep,
  records, phoneIn, startFight, sceneActive, statusOf, testBed, shots,
} from './harness.mjs';

const bed = testBed();
const phone = (...a) => bed.phone(...a);
const waitStatus = (page, re, what) => waitFor(page, (src) => {
  const box = document.getElementById('status');
  const text = box.classList.contains('hidden') ? '' : document.getElementById('status-text').textContent;
  return new RegExp(src).test(text) ? text : null;
}, re.source, { what, timeout: 120000 });
// The game's frames against the browser's own display frames, over `ms`.
const paceOf = (page, ms) => page.evaluate(async (span) => {
  let displayFrames = 0;
  let on = true;
  const tick = () => { if (on) { displayFrames++; requestAnimationFrame(tick); } };
  requestAnimationFrame(tick);
  const f0 = window.Module.rumboFrameCount();
  await new Promise((r) => setTimeout(r, span));
  on = false;
  return { game: window.Module.rumboFrameCount() - f0, display: displayFrames };
}, ms);

test('loading shows the bytes come in; a failed download says so and Retry loads the game', async (t) => {
  let wasmAsked = 0;
  const { page, log } = await phone(t, '?trace=1', {
    before: async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (req) => {
        if (req.url().endsWith('/rumbo.wasm') && ++wasmAsked === 1) req.abort('connectionreset');
        else req.continue();
      });
    },
  });
  const failed = await waitStatus(page, /could not be loaded/, 'the failure');
  assert.match(failed, /rumbo\.wasm/);
  assert.equal((await statusOf(page)).button, 'Retry');
  await page.screenshot({ path: path.join(shots, 'load-failed.png') });
  // The failure is the page's own message, not an uncaught error.
  assert.ok(!log.errors.some((e) => /^page error/.test(e)), log.errors.join('\n'));

  // Retry, on a slow line this time: the bar moves with the bytes.
  const client = await page.createCDPSession();
  await client.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024 });
  const nav = page.waitForNavigation({ waitUntil: 'load' });
  await page.click('#status-action');
  await nav;
  const seen = [];
  for (const until = Date.now() + 60000; Date.now() < until;) {
    const s = await page.evaluate(() => ({
      text: document.getElementById('status-text').textContent,
      bytes: window.Module?.rumboLoadedBytes || 0,
      width: parseFloat(document.getElementById('progress-fill').style.width) || 0,
    }));
    seen.push(s);
    if (s.width >= 25 && s.width <= 80 && !seen.shot) {
      seen.shot = true;
      await page.screenshot({ path: path.join(shots, 'loading.png') });
    }
    if (s.width >= 100 || /Starting/.test(s.text)) break;
    await sleep(150);
  }
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const loading = seen.filter((s) => /^Loading Rumbo… [\d.]+ of [\d.]+ MB$/.test(s.text));
  assert.ok(loading.length >= 3, `the progress was not shown: ${JSON.stringify(seen.slice(0, 5))}`);
  assert.ok(new Set(loading.map((s) => s.width)).size >= 3, 'the bar did not move');
  assert.ok(seen.shot, 'no screenshot of the bar part way');
  await firstFrame(page);
  await sceneActive(page, 'MainMenu');
  assert.equal(wasmAsked, 2);

  // The menu does not move: it is drawn every other display frame (a fight gets them all, below).
  await sleep(1000);
  const pace = await paceOf(page, 3000);
  assert.ok(pace.game <= pace.display * 0.6 + 2, `the menu drew ${pace.game} frames in ${pace.display} display frames`);
});

test('two tabs: the second plays only when asked, and the first steps aside with its save copied', async (t) => {
  const context = await bed.chromium.browser.createBrowserContext();
  t.after(() => context.close());
  // The first tab sits at the menu.
  const first = await openPhonePage(context, bed.server.url + '?trace=1');
  await sceneActive(first.page, 'MainMenu');
  // The second says where the game is, and runs nothing until asked.
  const second = await openPhonePage(context, bed.server.url + '?autoplay=1&levels=1&seed=7&trace=1');
  await waitStatus(second.page, /open in another tab/, 'the other-tab notice');
  await sleep(1500);
  assert.equal(await second.page.evaluate(() => window.Module.rumboFirstFrameAt), undefined, 'the second tab started a game');
  assert.equal((await statusOf(second.page)).button, 'Play here');

  await second.page.click('#status-action');
  await waitStatus(first.page, /playing in another tab/, 'the first tab to step aside');
  await waitFor(second.page, () => window.Module.rumboExitStatus !== undefined, undefined,
    { what: 'the autoplayed level to end', timeout: 400000 });
  const trace = await traceOf(second.page);
  const currency = records(trace, 'store', { key: 'Currency' }).at(-1)?.value;
  const level = records(trace, 'store', { key: 'Level' }).at(-1)?.value;
  assert.ok(currency > 0 && level >= 1, `the level was not won (${currency} $, level ${level})`);
  await second.page.evaluate(() => window.Module.rumboPersistIdle());

  // The first tab, hidden now (a copy of its old save would follow), must write nothing.
  await first.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new Event('pagehide'));
  });
  await sleep(1000);
  await second.page.close();
  // A third tab has the lock (the first let it go) and reads the second's coins.
  const third = await openPhonePage(context, bed.server.url + '?trace=1');
  await sceneActive(third.page, 'MainMenu');
  await waitForRecord(third.page, 'text', { object: 'coinsText', text: `${currency} $` }, { timeout: 30000 });
  assert.deepEqual(third.log.errors, []);
});

test('the browser storage failing under the game shows the save notice; the save lands when it comes back', async (t) => {
  // Two levels: the coins of the first are written while the game runs on.
  const { page, log } = await phone(t, '?autoplay=1&levels=2&seed=7&trace=1');
  await firstFrame(page);
  const client = await page.createCDPSession();
  const origin = new URL(bed.server.url).origin;
  assert.notEqual(await page.evaluate(() => window.Module.rumboStoragePersistent), undefined,
    'persistent storage was never asked for');
  // No room: the browser refuses every write from now on, as it does over its quota (DevTools'
  // quota override lets small writes through, so the refusal is the browser's call stubbed).
  await page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  const notice = await waitForRecord(page, 'text', { object: 'saveNotice', text: 'Progress not saved \u2014 browser storage full' },
    { timeout: 300000 });
  assert.ok(notice);
  await sleep(1500);
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  // Room again: a retry lands and the notice goes.
  await waitFor(page, (t0) => (window.Module.rumboTraceLines || []).map((l) => JSON.parse(l))
    .some((r) => r.ev === 'text' && r.object === 'saveNotice' && r.text === '' && r.t > t0), notice.t,
  { what: 'the notice to go', timeout: 60000 });
  // The site's data cleared while the game runs: the next copy writes the whole save again.
  await client.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await waitFor(page, () => window.Module.rumboExitStatus !== undefined, undefined,
    { what: 'the autoplayed level to end', timeout: 400000 });
  await page.evaluate(() => window.Module.rumboPersistIdle());
  const currency = records(await traceOf(page), 'store', { key: 'Currency' }).at(-1)?.value;
  assert.ok(currency > 0);
  // The end of the run removed the write-ahead file: no copy stumbled on it.
  assert.ok(!log.lines.some((l) => /errno|could not be copied.*(?:44|ENOENT)/.test(l)),
    log.lines.filter((l) => /errno/.test(l)).join('\n'));
  await page.goto(bed.server.url + '?trace=1', { waitUntil: 'load' });
  await sceneActive(page, 'MainMenu');
  await waitForRecord(page, 'text', { object: 'coinsText', text: `${currency} $` }, { timeout: 30000 });
});

test('a first visit downloads each file once, and the installed game plays offline', async (t) => {
  const logged = await startServer({ requests: true });
  t.after(() => logged.stop());
  const { page } = await phoneIn(t, bed.chromium.browser, logged.url);
  await firstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, () => navigator.serviceWorker.controller !== null || null, undefined,
    { what: 'the service worker to take the page', timeout: 30000 });
  await sleep(500);
  const full = {};
  for (const r of logged.requests) if (r.status === 200) full[r.path] = (full[r.path] || 0) + 1;
  const twice = Object.entries(full).filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], `sent in full more than once: ${JSON.stringify(full)}`);
  assert.equal(full['/rumbo.wasm'], 1);
  // The manifest names the app for good (an install survives a change of its start page).
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.ok(manifest.id, 'the manifest has no id');

  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await firstFrame(page);
  await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'playButton'),
    undefined, { what: 'the menu, offline', timeout: 120000 });
  await page.setOfflineMode(false);
});

test('a 100-point swipe turns the camera the same at pixel ratio 3 and 1 and at a quarter of the CPU', async (t) => {
  const turns = [];
  for (const [ratio, throttle] of [[3, 1], [1, 1], [3, 4]]) {
    const { page, log } = await phone(t, '?trace=1&seed=5', { viewport: { ...PHONE, deviceScaleFactor: ratio } });
    await sceneActive(page, 'MainMenu');
    const play = await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'playButton'),
      undefined, { what: 'the PLAY button' }) && await centreOf(page, 'playButton');
    await page.touchscreen.tap(play.x, play.y);
    await sceneActive(page, 'GamePlay');
    await startFight(page);
    if (ratio === 3 && throttle === 1) {
      const pace = await paceOf(page, 2000);
      assert.ok(pace.game >= pace.display * 0.85, `the fight drew ${pace.game} frames in ${pace.display} display frames`);
    }
    const client = await page.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    const fingers = new Fingers(client);
    const settle = async () => {
      // The camera eases onto its target: read it once it has stopped.
      let last = await page.evaluate(() => window.Module.rumboCameraYaw());
      for (let i = 0; i < 40; i++) {
        await sleep(250);
        const now = await page.evaluate(() => window.Module.rumboCameraYaw());
        if (Math.abs(now - last) < 0.05) return now;
        last = now;
      }
      return last;
    };
    const x = PHONE.width * 0.62;
    const y = PHONE.height * 0.4;
    const yaw0 = await settle();
    await fingers.start(7, x, y);
    for (let i = 1; i <= 10; i++) {
      await fingers.move(7, x + i * 10, y);
      await sleep(40);
    }
    await fingers.end(7);
    let turned = (await settle()) - yaw0;
    turned = ((turned + 540) % 360) - 180;
    turns.push(turned);
    // SDL cancels each touch it reads; one the browser made uncancellable must not raise an error.
    const cancelled = await page.evaluate(() => {
      let wrong = 0;
      const real = Event.prototype.preventDefault;
      Event.prototype.preventDefault = function () { if (!this.cancelable) wrong++; return real.call(this); };
      const canvas = document.getElementById('canvas');
      const touch = new Touch({ identifier: 42, target: canvas, clientX: 700, clientY: 100 });
      canvas.dispatchEvent(new TouchEvent('touchstart', { cancelable: false, bubbles: true, touches: [touch], changedTouches: [touch] }));
      canvas.dispatchEvent(new TouchEvent('touchend', { cancelable: false, bubbles: true, touches: [], changedTouches: [touch] }));
      Event.prototype.preventDefault = real;
      return wrong;
    });
    assert.equal(cancelled, 0, 'an uncancellable touch was cancelled');
    await client.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    if (ratio === 3 && throttle === 1) await page.screenshot({ path: path.join(shots, 'fight-after-swipe.png') });
    assert.deepEqual(log.errors, []);
    await page.close();
  }
  // 0.18 degrees a point of 1/160 inch; a CSS pixel is 1/96 inch: 100 of them turn 30 degrees.
  for (const turn of turns) assert.ok(Math.abs(Math.abs(turn) - 30) < 4, `turns ${turns.map((x) => x.toFixed(1))}`);
});
