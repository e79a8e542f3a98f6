// The page side of the browser build: saves in IndexedDB, the canvas kept at the game's aspect,
// audio resumed on the first touch, game errors reported as console errors.
(function () {
  var saves = '/saves';
  Module.arguments = Module.arguments || [];
  Module.arguments.push('--data-dir', saves);
  // Development switches from the address (?level=3&autoplay&seed=7); nothing that names a path.
  var params = new URLSearchParams(window.location.search);
  [['seed', /^[0-9]{1,19}$/], ['level', /^[0-9]{1,3}$/], ['scene', /^[A-Za-z0-9_]{1,40}$/]].forEach(function (p) {
    var v = params.get(p[0]);
    if (v !== null && p[1].test(v)) Module.arguments.push('--' + p[0], v);
  });
  if (params.has('autoplay')) Module.arguments.push('--autoplay');
  if (params.has('trace')) Module.arguments.push('--trace', '/tmp/trace.jsonl');
  if (params.has('trace') && params.has('frametimes')) Module.arguments.push('--frame-times');

  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (/^error: /.test(line)) console.error(line); else console.warn(line);
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // SDL batches draws only when told to if the renderer is picked by name, as the game does;
    // unbatched, every copy is its own WebGL draw with its own state calls.
    ENV.SDL_RENDER_BATCHING = '1';
    FS.mkdir(saves);
    FS.mount(IDBFS, {}, saves);
    addRunDependency('cragline-saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('cannot read saved games: ' + err);
      removeRunDependency('cragline-saves');
    });
  });

  // One write-back at a time; a save during one starts another when it ends.
  var syncing = false, again = false;
  Module.craglineSyncSaves = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('cannot store saved games: ' + err);
      if (again) { again = false; Module.craglineSyncSaves(); }
    });
  };
  Module.craglineSavesIdle = function () { return !syncing && !again; };

  Module.onRuntimeInitialized = function () {
    var status = document.getElementById('status');
    if (status) status.remove();
  };

  // Letterboxing: the canvas's pixel size carries the game's aspect (540x960, or turned for a
  // landscape scene); its CSS box is the largest of that aspect that fits the viewport. SDL
  // takes the CSS box as the window size on a resize event, so one is sent after a change.
  var canvas = Module.canvas;
  var lastLandscape = null;
  function layout(force) {
    var landscape = canvas.width > canvas.height;
    if (!force && landscape === lastLandscape) return;
    lastLandscape = landscape;
    var aspect = landscape ? 960 / 540 : 540 / 960;
    var vw = window.innerWidth, vh = window.innerHeight;
    var w = Math.min(vw, vh * aspect), h = w / aspect;
    canvas.style.width = Math.floor(w) + 'px';
    canvas.style.height = Math.floor(h) + 'px';
    window.dispatchEvent(new Event('resize'));
  }
  canvas.width = 540;
  canvas.height = 960;
  layout(true);
  window.addEventListener('resize', function (e) { if (e.isTrusted) layout(true); });
  new MutationObserver(function () { layout(false); }).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });

  // The canvas's pixel ratio (SDL's high-DPI drawable, engine/web/library.js): the device's,
  // except on software WebGL (SwiftShader or Mesa on a machine without a GPU), where the backing
  // store is at most the game's own picture size (960 pixels on the long side): the CPU fills
  // every pixel of the canvas several times a frame, and a phone's full-DPR canvas has twice as
  // many pixels or more. Never below one pixel per CSS pixel.
  var GAME_LONG_SIDE = 960;
  var softwareGl = null;
  function softwareWebGl() {
    if (softwareGl !== null) return softwareGl;
    softwareGl = false;
    try {
      var gl = document.createElement('canvas').getContext('webgl');
      var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
      softwareGl = /SwiftShader|llvmpipe|softpipe|software/i.test(name);
      var lose = gl && gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    } catch (e) { /* no WebGL here: SDL reports it */ }
    return softwareGl;
  }
  Module.craglinePixelRatio = function () {
    var dpr = window.devicePixelRatio || 1;
    if (!softwareWebGl()) return dpr;
    var box = canvas.getBoundingClientRect();
    var longSide = Math.max(box.width, box.height);
    if (!(longSide > 0)) return dpr;
    // SDL floors the scaled size; the half pixel keeps 960 from landing on 959.
    return Math.min(dpr, Math.max(1, (GAME_LONG_SIDE + 0.5) / longSide));
  };

  // Browsers start audio suspended until the player touches the page.
  function resumeAudio() {
    var ctxs = (typeof AL !== 'undefined' && AL.contexts) ? AL.contexts : {};
    for (var id in ctxs) {
      var c = ctxs[id] && ctxs[id].audioCtx;
      if (c && c.state === 'suspended') c.resume();
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
})();
