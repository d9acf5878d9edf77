// The browser build in a real (headless) Chromium as a landscape phone: loading, touch play,
// saving to the browser, backgrounding, rotation, sound, and the same trace as the native build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  repo, PHONE, waitFor, waitForRecord, traceOf, layoutOf, centreOf, firstFrame, Fingers, sleep, records,
  closeAd, startFight, sceneActive, testBed, shots,
} from './harness.mjs';

const bed = testBed();
const phone = (...a) => bed.phone(...a);

// From the menu into a fight, as a player gets there: PLAY, then TOUCH TO START.
async function playFromMenu(page) {
  await sceneActive(page, 'MainMenu');
  await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'playButton'),
    undefined, { what: 'the PLAY button' });
  const play = await centreOf(page, 'playButton');
  await page.touchscreen.tap(play.x, play.y);
  await sceneActive(page, 'GamePlay');
  await startFight(page);
}

test('the page loads with no console error and draws the menu', async (t) => {
  const { page, log } = await phone(t, '?trace=1');
  await firstFrame(page);
  await sceneActive(page, 'MainMenu');
  await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'playButton'),
    undefined, { what: 'the PLAY button' });
  await sleep(500);
  const file = path.join(shots, 'menu.png');
  const png = await page.screenshot({ encoding: 'base64' });
  writeFileSync(file, Buffer.from(png, 'base64'));
  // Not blank: the picture holds many colours (sky, title, buttons). The screenshot is decoded
  // by the page itself, which has a PNG decoder.
  const colours = await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const off = new OffscreenCanvas(128, 64);
    const g = off.getContext('2d');
    g.drawImage(img, 0, 0, 128, 64);
    const d = g.getImageData(0, 0, 128, 64).data;
    const set = new Set();
    for (let i = 0; i < d.length; i += 4) set.add(((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4));
    return set.size;
  }, png);
  assert.ok(colours > 20, `the menu looks blank (${colours} colours)`);
  assert.deepEqual(log.errors, [], `console errors:\n${log.errors.join('\n')}`);
  const layout = await layoutOf(page);
  assert.deepEqual(layout.screen, [PHONE.width * 3, PHONE.height * 3], 'drawn at the device pixel ratio');
  // A phone speaks of fingers from the start: no key or pad badge on any button.
  assert.deepEqual(layout.items.filter((i) => i.badge).map((i) => `${i.name}: ${i.badge}`), []);
});

// The fighter's shop as a phone player opens it: a tap on FIGHTER, a look tried on, DONE; upright
// too. No key or pad badge anywhere in it.
test('the fighter shop opens by touch, shows no badge, previews a look and closes with DONE', async (t) => {
  const { page, log } = await phone(t, '?trace=1');
  await sceneActive(page, 'MainMenu');
  const shown = (name, timeout = 20000) => waitFor(page,
    (n) => window.Module.rumboUiLayout().items?.some((i) => i.name === n), name, { what: name, timeout });
  const gone = (name) => waitFor(page, (n) => !window.Module.rumboUiLayout().items?.some((i) => i.name === n),
    name, { what: `${name} to close` });
  for (const [label, viewport] of [['landscape', PHONE],
    ['portrait', { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false }]]) {
    await page.setViewport(viewport);
    await shown('fighterButton', 120000);
    // As a player would on a slow phone: tap again when nothing opened (an ad that came up, a
    // frame that took the tap before the layout settled).
    let opened = false;
    for (let attempt = 0; attempt < 6 && !opened; attempt++) {
      await closeAd(page);
      await sleep(300);
      const open = await centreOf(page, 'fighterButton');
      if (open) await page.touchscreen.tap(open.x, open.y);
      opened = await shown('closeShopButton').then(() => true, () => false);
    }
    assert.ok(opened, `the ${label} shop opens by touch`);
    const look = await centreOf(page, 'body.crimson');
    assert.ok(look, `the ${label} shop shows its looks`);
    await page.touchscreen.tap(look.x, look.y);
    await sleep(500);
    await page.screenshot({ path: path.join(shots, `shop-${label}.png`) });
    const badges = (await layoutOf(page)).items.filter((i) => i.badge).map((i) => `${i.name}: ${i.badge}`);
    assert.deepEqual(badges, [], `${label}: no badge on a phone`);
    const done = await centreOf(page, 'closeShopButton');
    await page.touchscreen.tap(done.x, done.y);
    await gone('closeShopButton');
  }
  assert.deepEqual(log.errors, [], `console errors:\n${log.errors.join('\n')}`);
});

// Two thumbs: the stick held while HIT is tapped. `held` false releases the stick before the taps.
async function thumbs(t, held) {
  const { page, log } = await phone(t, '?trace=1&seed=11');
  await sceneActive(page, 'MainMenu');
  const client = await page.createCDPSession();
  const fingers = new Fingers(client);
  const play = await waitFor(page, () => {
    const l = window.Module.rumboUiLayout();
    return l.items?.some((i) => i.name === 'playButton') ? true : null;
  }, undefined, { what: 'the PLAY button' }) && await centreOf(page, 'playButton');
  await fingers.tap(0, play.x, play.y);
  await sceneActive(page, 'GamePlay');
  await startFight(page);
  const from = await page.evaluate(() => window.Module.rumboObjectPosition('Player'));
  const stick = await centreOf(page, 'joystick');
  const hit = await centreOf(page, 'hitButton');
  // Thumb one on the stick, pushed forward and held; thumb two taps HIT meanwhile.
  await fingers.start(0, stick.x, stick.y);
  for (let i = 1; i <= 5; i++) { await fingers.move(0, stick.x, stick.y - i * 10); await sleep(30); }
  // A second of running (game time, whatever the frame rate) before the first blow.
  const gameTime = () => page.evaluate(() => JSON.parse(window.Module.rumboTraceLines.at(-1)).t);
  const ran = await gameTime();
  for (const until = Date.now() + 30000; (await gameTime()) < ran + 1 && Date.now() < until;) await sleep(50);
  const blow = () => (window.Module.rumboTraceLines || []).map((l) => JSON.parse(l))
    .find((r) => r.ev === 'trigger' && r.name === 'Hit' && /^Enemy/.test(r.object));
  // Each touch lasts a few frames whatever the machine's frame rate (a software-rendered page
  // draws few): a press and its release in one frame would be no press at all.
  const frames = () => page.evaluate(() => window.Module.rumboFrameCount());
  const waitFrames = async (n) => { const f0 = await frames(); while ((await frames()) < f0 + n) await sleep(20); };
  if (!held) await fingers.end(0);
  let landed = null;
  for (let i = 0; i < 30 && !landed; i++) {
    if (await closeAd(page)) await sleep(500);
    await fingers.start(1, hit.x, hit.y);
    await waitFrames(2);
    await fingers.end(1);
    await waitFrames(4);
    landed = await page.evaluate(blow);
  }
  const to = await page.evaluate(() => window.Module.rumboObjectPosition('Player'));
  const badges = (await layoutOf(page)).items.filter((i) => i.badge).map((i) => `${i.name}: ${i.badge}`);
  if (held) await fingers.end(0);
  const moved = Math.hypot(to[0] - from[0], to[2] - from[2]);
  await page.screenshot({ path: path.join(shots, held ? 'fight-two-thumbs.png' : 'fight.png') });
  const trace = await traceOf(page);
  const attacks = records(trace, 'trigger', { object: 'Player' }).filter((r) => /Punch|Kick/.test(r.name));
  assert.ok(moved > 0.5, `the fighter moved ${moved.toFixed(2)} m`);
  assert.ok(attacks.length > 0, `the fighter never attacked; its triggers: ${JSON.stringify(records(trace, 'trigger', { object: 'Player' }))}`);
  assert.ok(landed, `no blow landed on an enemy (${attacks.length} attacks: ${attacks.map((r) => r.name)})`);
  assert.deepEqual(badges, [], 'no key or pad badge in a fight played by touch');
  assert.deepEqual(log.errors, []);
}

test('a touch on PLAY starts a level; the stick moves the fighter and a tap on HIT lands a blow', (t) => thumbs(t, false));

test('two thumbs: HIT tapped while the stick is held lands a blow', (t) => thumbs(t, true));

test('an autoplayed level won is kept in the browser: a reload reads Level and Currency back', async (t) => {
  const { page, log } = await phone(t, '?autoplay=1&levels=1&seed=7&trace=1');
  await waitFor(page, () => window.Module.rumboExitStatus !== undefined, undefined,
    { what: 'the autoplayed level to end', timeout: 400000 });
  const trace = await traceOf(page);
  assert.equal(await page.evaluate(() => window.Module.rumboExitStatus), 0);
  const stored = (key) => records(trace, 'store', { key }).at(-1)?.value;
  const level = stored('Level');
  const currency = stored('Currency');
  assert.ok(level >= 1, `the level was not won (Level ${level})`);
  assert.ok(currency > 0, `no coins were kept (Currency ${currency})`);
  await page.evaluate(() => window.Module.rumboPersistIdle());

  await page.reload({ waitUntil: 'load' });
  await page.goto(bed.server.url + '?trace=1', { waitUntil: 'load' });
  await sceneActive(page, 'MainMenu');
  await waitForRecord(page, 'text', { object: 'coinsText', text: `${currency} $` }, { timeout: 30000 });
  const play = await centreOf(page, 'playButton');
  await page.touchscreen.tap(play.x, play.y);
  await waitForRecord(page, 'text', { object: 'levelText', text: `LEVEL ${level + 1}` }, { timeout: 300000 });
  assert.deepEqual(log.errors, []);
});

test('the page hidden pauses the game; shown again, it runs on', async (t) => {
  const { page } = await phone(t, '?trace=1&seed=5');
  await playFromMenu(page);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await waitFor(page, () => (window.Module.rumboTraceLines || []).some((l) => l.includes('in the background')),
    undefined, { what: 'the game to go to the background' });
  const paused = await waitForRecord(page, 'timescale', { value: 0 });
  const framesAt = async () => (await traceOf(page)).at(-1).frame;
  const before = await framesAt();
  await sleep(1500);
  assert.equal(await framesAt(), before, 'frames ran while the page was hidden');
  await setHidden(false);
  await waitFor(page, () => (window.Module.rumboTraceLines || []).some((l) => l.includes('back in the foreground')),
    undefined, { what: 'the game to come back' });
  // Back: the pause panel is up (as a phone game returns), with the app-open ad over it if one
  // was ready; the player closes the ad and a touch on RESUME plays on.
  await waitFor(page, () => window.Module.rumboUiLayout().items?.some((i) => i.name === 'resumeButton'),
    undefined, { what: 'the pause panel' });
  const resumedAfter = () => page.evaluate((t0) => (window.Module.rumboTraceLines || []).map((l) => JSON.parse(l))
    .find((r) => r.ev === 'timescale' && r.value > 0 && r.t > t0) || null, paused.t);
  let resumed = null;
  for (let i = 0; i < 40 && !resumed; i++) {
    if (await closeAd(page)) {
      await sleep(500);
      continue;
    }
    const resume = await centreOf(page, 'resumeButton');
    if (resume) await page.touchscreen.tap(resume.x, resume.y);
    await sleep(500);
    resumed = await resumedAfter();
  }
  assert.ok(resumed, 'the game did not resume');
  assert.ok(resumed.frame > paused.frame);
});

test('a rotation to portrait and back keeps the HUD inside the screen and its safe area', async (t) => {
  const { page } = await phone(t, '?trace=1&seed=5');
  const client = await page.createCDPSession();
  // A notch's worth of insets, where this Chromium can emulate them.
  const insets = await client.send('Emulation.setSafeAreaInsetsOverride',
    { insets: { left: 44, right: 44, top: 0, bottom: 21 } }).then(() => true, () => false);
  await playFromMenu(page);
  const hud = ['pauseButton', 'joystick', 'hitButton', 'counterButton', 'levelText'];
  const check = async (w, h, label) => {
    const l = await waitFor(page, ([W, H]) => {
      const x = window.Module.rumboUiLayout();
      return x.screen[0] === W && x.screen[1] === H ? x : null;
    }, [w * 3, h * 3], { what: `the ${label} layout` });
    const [left, top, right, bottom] = l.safeArea;
    if (insets) assert.ok(left + top + right + bottom > 0, `${label}: the safe area was not passed on`);
    for (const name of hud) {
      const it = l.items.find((i) => i.name === name);
      assert.ok(it, `${label}: ${name} is not shown`);
      const [x, y, iw, ih] = it.rect;
      const eps = 1;
      assert.ok(x >= left - eps && y >= bottom - eps && x + iw <= l.screen[0] - right + eps &&
        y + ih <= l.screen[1] - top + eps, `${label}: ${name} at ${it.rect.map(Math.round)} leaves the safe screen ` +
        `${l.screen} less ${l.safeArea}`);
    }
  };
  await check(PHONE.width, PHONE.height, 'landscape');
  await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
  if (insets) await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 0, right: 0, top: 44, bottom: 21 } });
  // The enemies on screen: an upright screen frames the fight, not the fighter alone.
  const inView = () => page.evaluate(() => {
    const [w, h] = window.Module.rumboUiLayout().screen;
    let found = 0, shown = 0;
    for (let i = 1; i <= 12; i++) {
      const p = window.Module.rumboScreenPoint(`Enemy${i}`);
      if (!p) continue;
      found++;
      if (p[2] > 0 && p[0] >= 0 && p[0] <= w && p[1] >= 0 && p[1] <= h) shown++;
    }
    return { found, shown };
  });
  const wide = await inView();
  await check(PHONE.height, PHONE.width, 'portrait');
  await sleep(1500); // the rig settles on its new framing
  const upright = await inView();
  await page.screenshot({ path: path.join(shots, 'fight-portrait.png') });
  assert.ok(wide.found > 0, 'no enemy in the fight');
  assert.ok(upright.shown >= Math.min(wide.shown, Math.ceil(wide.found / 2)),
    `upright, ${upright.shown} of ${upright.found} enemies are on screen (${wide.shown} on the wide screen)`);
  await page.setViewport(PHONE);
  if (insets) await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 44, right: 44, top: 0, bottom: 21 } });
  await check(PHONE.width, PHONE.height, 'landscape again');
});

test('the sound starts with the first touch', async (t) => {
  const { page } = await phone(t, '?trace=1');
  await sceneActive(page, 'MainMenu');
  const state = () => page.evaluate(() => window.Module.SDL2?.audioContext?.state ?? 'none');
  assert.notEqual(await state(), 'none', 'the game opened no sound device');
  await page.touchscreen.tap(20, 20);
  await waitFor(page, () => window.Module.SDL2.audioContext.state === 'running', undefined,
    { what: 'the audio context to run' });
});

// Log lines only a front-end writes (its window, its sound device, the page's insets); the game's
// own records must match the native build's.
const frontEndLine = (r) => r.ev === 'log' && /^(window|audio|input|page|screenshot|renderer|text): /.test(r.msg);
// The menu's QUIT button and its confirmation exist on the desktop only (a phone or a page is left
// with the system's own controls): the native run has their records, the page has not.
const desktopOnly = (r) => typeof r.object === 'string' && /^quit/.test(r.object);

test('a scripted input gives the same trace in the browser as in the native build', async (t) => {
  const native = process.env.RUMBO_NATIVE;
  if (!native) { t.skip('RUMBO_NATIVE (the native rumbo) is not set'); return; }
  const input = path.join(repo, 'tests', 'data', 'web-fight-input.jsonl');
  const seconds = 16;
  const dt = 0.05; // coarse steps keep the software-rendered page's run short; both builds take them
  const work = mkdtempSync(path.join(tmpdir(), 'rumbo-web-native-'));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const nativeTrace = path.join(work, 'trace.jsonl');
  execFileSync(native, ['--headless', '--seed', '11', '--fixed-dt', String(dt), '--input', input, '--trace', nativeTrace,
    '--time-limit', String(seconds), '--data-dir', path.join(work, 'data'), '--window', `${PHONE.width * 3}x${PHONE.height * 3}`],
  { stdio: 'ignore', timeout: 300000 });
  const expected = readFileSync(nativeTrace, 'utf8').trim().split('\n').map((l) => JSON.parse(l))
    .filter((r) => !desktopOnly(r));

  const { page } = await phone(t, `?seed=11&fixed-step=1&fixed-dt=${dt}&trace=1&time-limit=${seconds}&input=/test-data/web-fight-input.jsonl`);
  await waitFor(page, () => window.Module.rumboExitStatus !== undefined, undefined,
    { what: 'the scripted run to end', timeout: 400000 });
  const actual = (await traceOf(page)).filter((r) => !frontEndLine(r) && !desktopOnly(r));
  writeFileSync(path.join(shots, 'web-trace.jsonl'), actual.map((r) => JSON.stringify(r)).join('\n') + '\n');
  const hits = records(expected, 'trigger', { name: 'Hit' });
  assert.ok(hits.length > 0, 'the script lands no blow: it would prove little');
  const first = expected.findIndex((r, i) => JSON.stringify(r) !== JSON.stringify(actual[i]));
  assert.equal(first, -1, `the traces part at record ${first + 1}:\n native ${JSON.stringify(expected[first])}\n browser ${JSON.stringify(actual[first])}`);
  assert.equal(actual.length, expected.length);
});
