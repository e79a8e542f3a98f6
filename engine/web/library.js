// Page-side pieces the browser build puts in place of Emscripten's own.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's drawable by this ratio; the page caps it on software WebGL (pre.js).
  emscripten_get_device_pixel_ratio: function () {
    return Module.craglinePixelRatio();
  },
});
