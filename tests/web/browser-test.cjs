// Plays the browser build in Debian's Chromium (headless) through real touch events:
// first run (splash, then the tutorial) with a swing to the first grab, a setting changed in the
// title's settings surviving a reload, Tennis in landscape. Prints the download size, the first
// frame time and the frame rate; fails on any console error.
// Usage: node browser-test.cjs URL SCREENSHOT_DIR   (PUPPETEER_DIR: where puppeteer-core is installed)
'use strict';
const path = require('path');
const fs = require('fs');
const puppeteer = require(path.join(process.env.PUPPETEER_DIR, 'node_modules', 'puppeteer-core'));

const base = process.argv[2];
const shots = process.argv[3];
const GAME_W = 540, GAME_H = 960;
const errors = [];
const consoleTail = [];  // printed when the test fails

function fail(message) { throw new Error(message); }

async function trace(page) {
  return page.evaluate(() => {
    try { return Module.FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
  }).then((text) => text.split('\n').filter((l) => l).map((l) => JSON.parse(l)));
}

// Waits until `count` trace records match every field of `want`.
async function waitFor(page, want, count = 1, seconds = 40) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const records = await trace(page);
    const hits = records.filter((r) => Object.entries(want).every(([k, v]) => r[k] === v));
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

async function open(page, query) {
  await page.goto(base + 'index.html?trace' + (query ? '&' + query : ''), { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.craglineFirstFrameMs > 0, { timeout: 60000 });
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // WebGL on the CPU (SwiftShader): these machines have no GPU.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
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
    await waitFor(page, { type: 'transition', shown: false });
    const win = (await trace(page)).find((r) => r.type === 'window');
    console.log('window: ' + win.width + 'x' + win.height + ', drawable ' + win.drawable_width + 'x' + win.drawable_height);
    if (Math.abs(win.width / win.height - GAME_W / GAME_H) > 0.01) fail('the canvas lost the 540x960 aspect');
    if (win.drawable_width <= win.width) fail('no high-DPI drawable');

    // The swing: press low, drag up and to the right; release once the hand is within reach.
    let p = await toPage(page, 240, 863);
    await page.touchscreen.touchStart(p.x, p.y);
    const path2 = [[260, 780], [280, 700], [300, 600], [312, 500], [322, 390]];
    for (const [x, y] of path2) {
      p = await toPage(page, x, y);
      await page.touchscreen.touchMove(p.x, p.y);
      await frames(page, 2);
    }
    await waitFor(page, { type: 'reach' });
    await page.screenshot({ path: path.join(shots, 'level-swing.png') });
    await page.touchscreen.touchEnd();
    const grip = await waitFor(page, { type: 'grip', success: true }, 2);
    console.log('grab: ' + grip.hold);

    // Frame rate while a level runs, from requestAnimationFrame.
    const fps = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (t) => { times.push(t); if (times.length < 181) requestAnimationFrame(step); else done(times); };
      requestAnimationFrame(step);
    }).then((t) => 1000 * (t.length - 1) / (t[t.length - 1] - t[0])));
    console.log('level frame rate: ' + fps.toFixed(1) + ' fps (requestAnimationFrame)');

    // A setting: a level, pause, home to the title, settings, mute on, back (which saves).
    await open(page, 'level=1');
    await waitFor(page, { type: 'scene', name: 'Level01' });
    await waitFor(page, { type: 'transition', shown: false });
    await frames(page, 30);
    await tap(page, 478, 62);   // pause
    await frames(page, 60);
    await tap(page, 269, 660);  // home
    await waitFor(page, { type: 'scene', name: 'Title' });
    await waitFor(page, { type: 'transition', shown: false }, 2);
    await frames(page, 30);
    await page.screenshot({ path: path.join(shots, 'title.png') });
    await tap(page, 174, 678);  // settings
    await waitFor(page, { type: 'menu', layout: 'Settings' });
    await tap(page, 425, 460);  // mute
    await frames(page, 10);
    await tap(page, 270, 858);  // back to the main menu: the player is saved
    await waitFor(page, { type: 'menu', layout: 'MainMenu' });
    await page.waitForFunction(() => Module.craglineSavesIdle(), { timeout: 10000 });

    await open(page, 'level=1');
    await waitFor(page, { type: 'scene', name: 'Level01' });
    const saved = await page.evaluate(() => new TextDecoder('latin1').decode(Module.FS.readFile('/saves/game_data/playerData.mm')));
    if (!/"Mute":true/.test(saved)) fail('the mute setting did not survive the reload');
    const loaded = (await trace(page)).some((r) => r.type === 'log' && r.message === 'Data Loaded');
    if (!loaded) fail('the game did not load the stored player after the reload');
    console.log('reload: the player and its mute setting came back from IndexedDB');

    // Tennis turns the canvas to landscape.
    await open(page, 'scene=Badminton');
    await waitFor(page, { type: 'serve' }, 1, 60);
    await frames(page, 30);
    const landscape = await page.evaluate(() => Module.canvas.width > Module.canvas.height);
    if (!landscape) fail('Tennis did not turn the canvas to landscape');
    await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await frames(page, 30);
    await page.screenshot({ path: path.join(shots, 'tennis-landscape.png') });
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
