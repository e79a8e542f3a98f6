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

  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (/^error: /.test(line)) console.error(line); else console.warn(line);
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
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
