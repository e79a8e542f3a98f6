// Plays the browser build in Debian's Chromium (headless) through real touch events:
// first run (splash, then the tutorial) with a swing to the first grab, the first level swung to
// its first grab, a setting changed in the title's settings surviving a reload, Tennis in
// landscape; the game's own screenshot. Prints the download size, the first frame time and the frame rate; fails on any
// console error.
// Usage: node browser-test.cjs URL SCREENSHOT_DIR   (PUPPETEER_DIR: where puppeteer-core is installed)
'use strict';
const path = require('path');
const fs = require('fs');
const { launchChromium } = require(path.join(__dirname, './chromium.cjs'));

const base = process.argv[2];
const shots = process.argv[3];
const GAME_W = 540, GAME_H = 960;
const errors = [];
const consoleTail = [];  // printed when the test fails
let current = null;  // the page, for a screenshot when the test fails

function fail(message) { throw new Error(message); }

async function trace(page) {
  return page.evaluate(() => {
    try { return Module.FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
  }).then((text) => text.split('\n').filter((l) => l).map((l) => JSON.parse(l)));
}

// Waits until `count` trace records (from real time `since` on) match every field of `want`.
async function waitFor(page, want, count = 1, seconds = 40, since = -1) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const records = await trace(page);
    const hits = records.filter((r) => r.rt >= since && Object.entries(want).every(([k, v]) => r[k] === v));
    if (hits.length >= count) return hits[count - 1];
    if (Date.now() > end) {
      fail('no trace record ' + JSON.stringify(want) + ' within ' + seconds + ' s; last: ' +
           records.slice(-5).map((r) => JSON.stringify(r)).join('\n'));
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Game pixels (540 x 960 portrait) to page pixels, through the canvas's letterboxed box.
async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height,
             landscape: Module.canvas.width > Module.canvas.height };
  });
  const w = box.landscape ? GAME_H : GAME_W, h = box.landscape ? GAME_W : GAME_H;
  return { x: box.left + (x / w) * box.width, y: box.top + (y / h) * box.height };
}

async function tap(page, x, y) {
  const p = await toPage(page, x, y);
  await page.touchscreen.touchStart(p.x, p.y);
  await page.touchscreen.touchEnd();
}

async function frames(page, n) {
  await page.evaluate((n) => new Promise((done) => {
    let left = n;
    const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// Installed in the page before its scripts: a steady clock for the swings and a way to hold the
// frame loop. While steady, the page's clock (what the game's frame clock reads) advances by one
// step per animation frame, so a swing plays alike on an idle machine and on a loaded one (where
// a frame can take a fifth of a second); holding stops the loop and that clock, so the release
// reaches the game on the frame after the one that reported the hold within reach.
function installTestClock() {
  const realNow = performance.now.bind(performance);
  const step = 1000 / 30;
  let steady = false, held = false, now = 0, offset = 0;
  performance.now = () => (steady ? now : realNow() - offset);
  const tick = () => {
    if (steady && !held) now += step;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.craglineTestClock = {
    steady(on) {
      if (on === steady) return;
      if (on) now = realNow() - offset; else offset = realNow() - now;
      steady = on;
    },
    hold() { held = true; Browser.mainLoop.pause(); },
    go() { held = false; Browser.mainLoop.resume(); },
  };
}

// Reach records so far, counted in the page (cheap enough for every animation frame).
function reachCount() {
  let text = '';
  try { text = Module.FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }); } catch (e) { /* not yet */ }
  return text.split('"type":"reach"').length - 1;
}

// A touch drag from `from` along `route` (game pixels), held until the game reports a hold within
// reach of the swinging hand, then released; the grip that follows must hold.
async function swing(page, from, route, screenshot) {
  await page.evaluate(() => craglineTestClock.steady(true));
  const before = await page.evaluate(reachCount);
  let p = await toPage(page, from[0], from[1]);
  await page.touchscreen.touchStart(p.x, p.y);
  for (const [k, [x, y]] of route.entries()) {
    p = await toPage(page, x, y);
    await page.touchscreen.touchMove(p.x, p.y);
    await frames(page, 2);
    if (screenshot && k === Math.floor(route.length / 2)) {
      // Mid-swing, with the loop held so the picture is of this moment.
      await page.evaluate(() => craglineTestClock.hold());
      await page.screenshot({ path: path.join(shots, screenshot) });
      await page.evaluate(() => craglineTestClock.go());
    }
  }
  // The page holds the loop on the frame after the report; the release goes in meanwhile.
  const reached = new Function('n', 'const count = ' + reachCount.toString() +
                               '; if (count() <= n) return false; craglineTestClock.hold(); return true;');
  await page.waitForFunction(reached, { polling: 'raf', timeout: 120000 }, before)
    .catch(() => fail('the swing never came within reach of a hold'));
  await page.touchscreen.touchEnd();
  await page.evaluate(() => craglineTestClock.go());
  const reach = (await trace(page)).filter((r) => r.type === 'reach')[before];
  const end = Date.now() + 30000;
  for (;;) {
    const grip = (await trace(page)).find((r) => r.type === 'grip' && r.rt >= reach.rt);
    if (grip) {
      await page.evaluate(() => craglineTestClock.steady(false));
      if (!grip.success) fail('the swing missed: ' + JSON.stringify(grip));
      return grip;
    }
    if (Date.now() > end) {
      fail('no grip after the release; the trace since the reach:\n' + (await trace(page)).filter((r) => r.rt >= reach.rt)
        .map((r) => JSON.stringify(r)).slice(0, 30).join('\n'));
    }
    await frames(page, 2);
  }
}

async function open(page, query) {
  await page.goto(base + 'index.html?trace' + (query ? '&' + query : ''), { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.craglineFirstFrameMs > 0, { timeout: 60000 });
}

async function main() {
  const browser = await launchChromium();
  try {
    const context = await browser.createBrowserContext();
    const page = current = await context.newPage();
    await page.evaluateOnNewDocument(installTestClock);
    await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    page.on('console', (m) => {
      consoleTail.push(m.type() + ': ' + m.text());
      if (consoleTail.length > 60) consoleTail.shift();
      if (m.type() === 'error') errors.push('console: ' + m.text() + ' ' + JSON.stringify(m.location()));
    });
    page.on('pageerror', (e) => errors.push('page: ' + e.message));
    page.on('requestfailed', (r) => errors.push('request: ' + r.url() + ' ' + (r.failure() || {}).errorText));

    // Download size as a server sends it (gzip), from the files the page loaded.
    let bytes = 0;
    for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
      const res = await fetch(base + f, { headers: { 'Accept-Encoding': 'gzip' } });
      const raw = Buffer.from(await res.arrayBuffer());
      bytes += require('zlib').gzipSync(raw, { level: 9 }).length;
    }
    console.log('download (gzip): ' + (bytes / 1048576).toFixed(2) + ' MiB');
    if (bytes > 8 * 1048576) fail('the download is over 8 MiB');

    // First run: splash, then the tutorial (a new player), played with a touch drag.
    await open(page, '');
    const firstFrame = await page.evaluate(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      return { frame: Module.craglineFirstFrameMs, load: nav ? nav.loadEventEnd : 0 };
    });
    console.log('first frame: ' + firstFrame.frame.toFixed(0) + ' ms after navigation start (page load event at ' +
                firstFrame.load.toFixed(0) + ' ms)');
    await waitFor(page, { type: 'scene', name: 'Splash' });
    await waitFor(page, { type: 'scene', name: 'Tutorial' });
    const start = await waitFor(page, { type: 'transition', shown: false });
    if (typeof start.rt !== 'number' || !(start.rt > 0)) fail('the real-time clock is not running: ' + JSON.stringify(start));
    const win = (await trace(page)).find((r) => r.type === 'window');
    console.log('window: ' + win.width + 'x' + win.height + ', drawable ' + win.drawable_width + 'x' + win.drawable_height);
    if (Math.abs(win.width / win.height - GAME_W / GAME_H) > 0.01) fail('the canvas lost the 540x960 aspect');
    if (win.drawable_width <= win.width) fail('no high-DPI drawable');

    // The first start asks about privacy before anything is collected: save the choices as
    // they stand (both off).
    await waitFor(page, { type: 'consent', event: 'shown' });
    await tap(page, 170, 655);  // save choices
    const consent = await waitFor(page, { type: 'consent', event: 'answered' });
    if (consent.personalisedAds || consent.analytics) fail('the privacy choices were not kept off: ' + JSON.stringify(consent));

    // The tutorial's swing: press low, drag straight up; release once within reach.
    const tutorialGrip = await swing(page, [270, 865], [[270, 769], [270, 673], [270, 577], [270, 481], [270, 385]]);
    console.log('tutorial: the touch swing grabbed ' + tutorialGrip.hold);

    // The first level: its first swing, from the start hold up and to the right.
    await open(page, 'level=1');
    await waitFor(page, { type: 'scene', name: 'Level01' });
    await waitFor(page, { type: 'grip', success: true });  // the climber on the start hold
    if ((await trace(page)).some((r) => r.type === 'consent' && r.event === 'shown')) fail('the privacy choices were asked again after a reload');
    await frames(page, 30);
    const levelGrip = await swing(page, [107, 771], [[172, 701], [237, 630], [303, 560], [368, 489], [433, 419]], 'level-swing.png');
    console.log('level 1: the touch swing grabbed ' + levelGrip.hold);

    // Frame rate while a level runs, from requestAnimationFrame.
    const fps = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (t) => { times.push(t); if (times.length < 181) requestAnimationFrame(step); else done(times); };
      requestAnimationFrame(step);
    }).then((t) => 1000 * (t.length - 1) / (t[t.length - 1] - t[0])));
    console.log('level frame rate: ' + fps.toFixed(1) + ' fps (requestAnimationFrame)');
    // The browser paces the loop: one game frame per animation frame, never on timers.
    const timing = await page.evaluate(() => [Browser.mainLoop.timingMode, Browser.mainLoop.timingValue]);
    if (timing[0] !== 1 || timing[1] !== 1) fail('the frame loop left requestAnimationFrame: timing ' + JSON.stringify(timing));

    // The page draws frames straight to the canvas; the game's own screenshot (F12) draws one
    // into its frame texture to read it: a picture of the canvas's size, not an empty one.
    await page.keyboard.press('F12');
    await frames(page, 5);
    const picture = await page.evaluate(async () => {
      const file = Module.FS.readdir('/saves').find((f) => /^screenshot-[0-9]+\.png$/.test(f));
      if (!file) return null;
      const bitmap = await createImageBitmap(new Blob([Module.FS.readFile('/saves/' + file)], { type: 'image/png' }));
      const c = document.createElement('canvas');
      c.width = bitmap.width;
      c.height = bitmap.height;
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      for (let i = 0; i < px.length; i += 4 * 997) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      return { width: c.width, height: c.height, colours: colours.size, canvas: [Module.canvas.width, Module.canvas.height] };
    });
    if (!picture) fail('F12 saved no screenshot');
    if (picture.width !== picture.canvas[0] || picture.height !== picture.canvas[1]) fail('the screenshot is not the canvas\'s size: ' + JSON.stringify(picture));
    if (picture.colours < 20) fail('the screenshot is nearly empty: ' + JSON.stringify(picture));
    console.log('screenshot (F12): ' + picture.width + 'x' + picture.height + ', ' + picture.colours + ' colours sampled');

    // A setting: pause, home to the title, settings, mute on, back (which saves).
    await tap(page, 478, 62);   // pause
    await frames(page, 60);
    await tap(page, 269, 660);  // home
    const title = await waitFor(page, { type: 'scene', name: 'Title' });
    await waitFor(page, { type: 'transition', shown: false }, 1, 40, title.rt);
    await frames(page, 10);
    await tap(page, 269, 860);  // from the level select back to the main menu
    const menu = await waitFor(page, { type: 'menu', layout: 'MainMenu' }, 1, 40, title.rt);
    await frames(page, 30);
    await page.screenshot({ path: path.join(shots, 'title.png') });
    await tap(page, 174, 678);  // settings
    const settings = await waitFor(page, { type: 'menu', layout: 'Settings' }, 1, 40, menu.rt);
    await frames(page, 10);
    await tap(page, 425, 330);  // mute
    await frames(page, 10);
    await tap(page, 269, 860);  // back to the main menu: the player is saved
    await waitFor(page, { type: 'menu', layout: 'MainMenu' }, 1, 40, settings.rt);
    await page.waitForFunction(() => Module.craglineSavesIdle(), { timeout: 10000 });

    await open(page, 'level=1');
    await waitFor(page, { type: 'scene', name: 'Level01' });
    const saved = await page.evaluate(() => new TextDecoder('latin1').decode(Module.FS.readFile('/saves/game_data/playerData.mm')));
    if (!/"Mute":true/.test(saved)) fail('the mute setting did not survive the reload');
    const loaded = (await trace(page)).some((r) => r.type === 'log' && r.message === 'Data Loaded');
    if (!loaded) fail('the game did not load the stored player after the reload');
    console.log('reload: the player and its mute setting came back from IndexedDB');

    // Tennis turns the canvas to landscape; the phone is turned too, and the match started.
    await open(page, 'scene=Badminton');
    await waitFor(page, { type: 'scene', name: 'Badminton' });
    await frames(page, 10);
    const landscape = await page.evaluate(() => Module.canvas.width > Module.canvas.height);
    if (!landscape) fail('Tennis did not turn the canvas to landscape');
    await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await frames(page, 10);
    await tap(page, 479, 325);  // start
    await waitFor(page, { type: 'serve' }, 1, 60);
    await frames(page, 30);
    await page.screenshot({ path: path.join(shots, 'tennis-landscape.png') });
    console.log('tennis: landscape canvas ' + JSON.stringify(await page.evaluate(() => [Module.canvas.width, Module.canvas.height])) +
                ', the match served');
  } catch (e) {
    if (current) await current.screenshot({ path: path.join(shots, 'failure.png') }).catch(() => {});
    throw e;
  } finally {
    await browser.close();
  }
  if (errors.length) fail('errors in the page:\n' + errors.join('\n'));
  console.log('browser test: passed');
}

main().catch((e) => {
  console.error('browser test: ' + e.message);
  if (errors.length) console.error(errors.join('\n'));
  console.error('last console lines:\n' + consoleTail.join('\n'));
  process.exit(1);
});
