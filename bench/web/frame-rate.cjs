// Where a browser frame of the game goes, against the ceiling of a bare SDL page: run by
// `scripts/test-web --bench`. Prints, for the first level in play in headless Chromium (the test's
// phone: 412 x 915 at device pixel ratio 2, touch):
// - the frame rate (requestAnimationFrame) and the game's own working time per frame;
// - a Chrome trace's split of a frame: the page's animation-frame callback (the game's frame in
//   WebAssembly, its WebGL calls included), the compositor waiting for the WebGL picture (software
//   compositing reads it back), and the GPU process running the WebGL commands (SwiftShader);
// - how many full-screen fills the frame's WebGL draws add up to (triangle areas inside the
//   drawable, plus clears), counted by wrapping the page's WebGL calls in a separate load;
// - the frame rate of the bare page drawing that many full-screen copies on a canvas of the same
//   size, straight to the canvas and through a texture, at the game's pixel ratio and the device's.
// Usage: node frame-rate.cjs BASE_URL (BASE_URL/game/index.html, BASE_URL/bare/bare-copies.html)
'use strict';
const path = require('path');
const { launchChromium } = require(path.join(__dirname, '../../tests/web/chromium.cjs'));

const base = process.argv[2];
const VIEW = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function rate(page, n = 180) {
  return page.evaluate((n) => new Promise((done) => {
    const times = [];
    const step = (t) => { times.push(t); if (times.length <= n) requestAnimationFrame(step); else done(times); };
    requestAnimationFrame(step);
  }).then((t) => 1000 * (t.length - 1) / (t[t.length - 1] - t[0])), n);
}

async function trace(page) {
  return page.evaluate(() => {
    try { return Module.FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
  }).then((text) => text.split('\n').filter((l) => l).map((l) => JSON.parse(l)));
}

async function openLevel(page) {
  await page.goto(base + 'game/index.html?level=1&trace&frametimes', { waitUntil: 'load' });
  const end = Date.now() + 60000;
  while (!(await trace(page)).some((r) => r.type === 'grip' && r.success)) {
    if (Date.now() > end) throw new Error('the level did not start');
    await new Promise((r) => setTimeout(r, 100));
  }
  await new Promise((r) => setTimeout(r, 2000));  // past the transition
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };

// Installed before the page's scripts: sums the area each WebGL draw covers inside the drawable
// (SDL's vertices are in drawable pixels; attribute 0 is the position), frame by frame.
function countFills() {
  const shadow = new WeakMap();
  const state = new WeakMap();
  const frames = [];
  const drawCounts = [];
  let area = 0, draws = 0;
  window.craglineFills = frames;
  window.craglineDraws = drawCounts;
  const tick = () => { frames.push(area); drawCounts.push(draws); area = 0; draws = 0; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  function clip(poly, w, h) {
    const edges = [[(p) => p[0], 0, 1], [(p) => p[0], w, -1], [(p) => p[1], 0, 1], [(p) => p[1], h, -1]];
    for (const [get, lim, sign] of edges) {
      const out = [];
      for (let i = 0; i < poly.length; i++) {
        const a = poly[i], b = poly[(i + 1) % poly.length];
        const ina = sign * (get(a) - lim) >= 0, inb = sign * (get(b) - lim) >= 0;
        if (ina) out.push(a);
        if (ina !== inb) {
          const t = (lim - get(a)) / (get(b) - get(a));
          out.push([a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])]);
        }
      }
      poly = out;
      if (!poly.length) return 0;
    }
    let s = 0;
    for (let i = 0; i < poly.length; i++) {
      const a = poly[i], b = poly[(i + 1) % poly.length];
      s += a[0] * b[1] - b[0] * a[1];
    }
    return Math.abs(s) / 2;
  }
  for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    const orig = {};
    for (const k of ['bindBuffer', 'bufferData', 'bufferSubData', 'vertexAttribPointer', 'drawArrays', 'clear']) orig[k] = proto[k];
    const st = (gl) => { let s = state.get(gl); if (!s) state.set(gl, s = { buffer: null, pos: null }); return s; };
    proto.bindBuffer = function (target, buffer) {
      if (target === this.ARRAY_BUFFER) st(this).buffer = buffer;
      return orig.bindBuffer.apply(this, arguments);
    };
    proto.bufferData = function (target, data) {
      const b = st(this).buffer;
      if (target === this.ARRAY_BUFFER && b) {
        shadow.set(b, typeof data === 'number' ? new ArrayBuffer(data)
          : data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
      }
      return orig.bufferData.apply(this, arguments);
    };
    proto.bufferSubData = function (target, offset, data) {
      const b = st(this).buffer;
      const copy = b && shadow.get(b);
      if (target === this.ARRAY_BUFFER && copy) {
        new Uint8Array(copy).set(new Uint8Array(data.buffer, data.byteOffset, data.byteLength), offset);
      }
      return orig.bufferSubData.apply(this, arguments);
    };
    proto.vertexAttribPointer = function (index, size, type, normalized, stride, offset) {
      if (index === 0) st(this).pos = { buffer: st(this).buffer, stride: stride || size * 4, offset };
      return orig.vertexAttribPointer.apply(this, arguments);
    };
    proto.clear = function (mask) {
      if (mask & this.COLOR_BUFFER_BIT && !this.getParameter(this.FRAMEBUFFER_BINDING)) area += 1;
      return orig.clear.apply(this, arguments);
    };
    proto.drawArrays = function (mode, first, count) {
      const p = st(this).pos;
      const data = p && shadow.get(p.buffer);
      if (data && !this.getParameter(this.FRAMEBUFFER_BINDING)) {
        const f = new DataView(data);
        const w = this.drawingBufferWidth, h = this.drawingBufferHeight;
        const v = (i) => {
          const at = p.offset + (first + i) * p.stride;
          return [f.getFloat32(at, true), f.getFloat32(at + 4, true)];
        };
        let a = 0;
        if (mode === this.TRIANGLES) for (let i = 0; i + 2 < count; i += 3) a += clip([v(i), v(i + 1), v(i + 2)], w, h);
        else if (mode === this.TRIANGLE_STRIP) for (let i = 0; i + 2 < count; i++) a += clip([v(i), v(i + 1), v(i + 2)], w, h);
        else if (mode === this.TRIANGLE_FAN) for (let i = 1; i + 1 < count; i++) a += clip([v(0), v(i), v(i + 1)], w, h);
        area += a / (w * h);
        draws++;
      }
      return orig.drawArrays.apply(this, arguments);
    };
  }
}

function breakdown(events) {
  const threads = {};
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') threads[e.pid + ':' + e.tid] = e.args.name;
    if (e.ph === 'M' && e.name === 'process_name') threads[e.pid] = e.args.name;
  }
  const sum = {};
  const add = (key, ms) => { sum[key] = (sum[key] || 0) + ms; };
  let frames = 0;  // frames the page made: one main-frame update each
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    const proc = threads[e.pid], thread = threads[e.pid + ':' + e.tid];
    if (proc === 'Renderer' && thread === 'CrRendererMain') {
      if (e.name === 'FireAnimationFrame') add('animation frame callbacks (the game frame and the bench\'s counter)', e.dur / 1000);
      if (e.name === 'ProxyMain::BeginMainFrame') frames++;
      if (e.name === 'GLES2::ReadPixels') add('compositor waits for and reads back the WebGL picture', e.dur / 1000);
    }
    if (proc === 'GPU Process' && thread === 'CrGpuMain' && e.name === 'CommandBuffer::Flush') add('GPU process runs WebGL commands (SwiftShader)', e.dur / 1000);
    if (proc === 'GPU Process' && thread === 'VizCompositorThread' && e.name === 'Display::DrawAndSwap') add('display compositor draws the page', e.dur / 1000);
  }
  const n = frames || 1;
  return Object.entries(sum).map(([k, ms]) => '  ' + (ms / n).toFixed(1) + ' ms  ' + k).join('\n');
}

async function main() {
  const browser = await launchChromium();
  try {
    let page = await browser.newPage();
    await page.setViewport(VIEW);
    page.on('pageerror', (e) => console.error('page error: ' + e.message));
    await openLevel(page);
    const canvas = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { w: Module.canvas.width, h: Module.canvas.height, cssW: r.width, cssH: r.height };
    });
    // As the page works it out (SDL floors the scaled size): the same drawable on the bare page.
    const ratio = (Math.max(canvas.w, canvas.h) + 0.5) / Math.max(canvas.cssW, canvas.cssH);
    const before = (await trace(page)).length;
    const fps = await rate(page);
    const work = (await trace(page)).slice(before).filter((r) => r.type === 'frame').map((r) => r.ms);
    console.log('game, first level in play: canvas ' + canvas.w + 'x' + canvas.h + ' (CSS ' + canvas.cssW + 'x' +
                canvas.cssH + ', pixel ratio ' + ratio.toFixed(2) + ' of the device\'s ' + VIEW.deviceScaleFactor + ')');
    console.log('  ' + fps.toFixed(1) + ' fps; the game\'s working time per frame: median ' + median(work).toFixed(1) +
                ' ms over ' + work.length + ' frames');
    const file = path.join(require('os').tmpdir(), 'cragline-web-trace-' + process.pid + '.json');
    await page.tracing.start({ path: file, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu', 'viz', 'toplevel'] });
    const traced = await rate(page, 60);
    await page.tracing.stop();
    const events = JSON.parse(require('fs').readFileSync(file, 'utf8')).traceEvents;
    require('fs').unlinkSync(file);
    console.log('a frame under the Chrome trace (' + traced.toFixed(1) + ' fps, ' + (1000 / traced).toFixed(1) + ' ms a frame):');
    console.log(breakdown(events));
    await page.close();

    page = await browser.newPage();
    await page.setViewport(VIEW);
    await page.evaluateOnNewDocument(countFills);
    await openLevel(page);
    const counted = await page.evaluate(() => new Promise((done) => {
      const from = window.craglineFills.length;
      const wait = () => (window.craglineFills.length - from >= 61
        ? done([window.craglineFills.slice(from + 1, from + 61), window.craglineDraws.slice(from + 1, from + 61)])
        : requestAnimationFrame(wait));
      requestAnimationFrame(wait);
    }));
    const fullScreens = median(counted[0]);
    const drawCount = median(counted[1]);
    console.log('the frame\'s ' + drawCount + ' WebGL draws cover ' + fullScreens.toFixed(2) +
                ' full screens (medians over 60 frames, clear included)');
    await page.close();

    // The frame rates side by side, in rounds (the machine's load changes from second to second):
    // the game (its loop held while the bare page runs) and the bare page in each setting.
    const copies = Math.max(0, Math.round(fullScreens) - 1);  // the clear is one
    page = await browser.newPage();
    await page.setViewport(VIEW);
    await openLevel(page);
    const bare = await browser.newPage();
    await bare.setViewport(VIEW);
    const settings = [];
    // The copies alone, straight and through a texture, at both sizes; then at the game's size with
    // as many more small draws as the game makes beside its full-screen ones.
    const sprites = Math.max(0, drawCount - copies);
    for (const r of [...new Set([ratio, VIEW.deviceScaleFactor])]) for (const via of ['', '&target']) settings.push({ r, via });
    settings.push({ r: ratio, via: '&sprites=' + sprites });
    const results = { game: [] };
    const sizes = {};
    for (let round = 0; round < 3; round++) {
      await page.bringToFront();  // a page in the background gets no animation frames
      await page.evaluate(() => Browser.mainLoop.resume());
      await rate(page, 30);
      results.game.push(await rate(page, 120));
      await page.evaluate(() => Browser.mainLoop.pause());
      for (const { r, via } of settings) {
        const key = r + via;
        await bare.bringToFront();
        await bare.goto(base + 'bare/bare-copies.html?n=' + copies + '&ratio=' + r + via, { waitUntil: 'load' });
        await bare.waitForFunction(() => Module.drawable, { timeout: 30000 });
        await rate(bare, 30);
        sizes[key] = await bare.evaluate(() => Module.drawable);
        (results[key] = results[key] || []).push(await rate(bare, 120));
        await bare.goto('about:blank');
      }
    }
    const show = (v) => median(v).toFixed(1) + ' fps (rounds: ' + v.map((x) => x.toFixed(1)).join(', ') + ')';
    console.log('frame rates, median of 3 rounds taken in turn:');
    console.log('  the game, ' + canvas.w + 'x' + canvas.h + ': ' + show(results.game));
    for (const { r, via } of settings) {
      const how = via === '&target' ? ', through a texture' : via ? ' and ' + sprites + ' small pictures, straight to the canvas' : ', straight to the canvas';
      console.log('  bare SDL page, clear + ' + copies + ' full-screen alpha-blended copies' + how + ', ' + sizes[r + via] + ': ' +
                  show(results[r + via]));
    }
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error('web bench: ' + e.message); process.exit(1); });
