// Video in the browser: the page's own <video> element decodes (no ffmpeg in the page), and its
// pictures are drawn into a 2D canvas and copied into the game's picture. Seeking in a video
// element is asynchronous, so a picture asked for arrives a frame or two later; until then the
// last one stays. The stream's size, rate and length come from a small description written next
// to the file by scripts/build-web ("NAME.mp4.json"), so Open answers at once.
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/platform/SafeFile.h"
#include "engine/video/VideoDecoder.h"

// clang-format off
EM_JS(int, cragline_video_open, (const char* path, int width, int height), {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    var v = document.createElement('video');
    v.muted = true; v.playsInline = true; v.preload = 'auto';
    v.src = URL.createObjectURL(new Blob([bytes], { type: 'video/mp4' }));
    var c = document.createElement('canvas');
    c.width = width; c.height = height;
    var s = { video: v, ctx: c.getContext('2d', { willReadFrequently: true }), width: width, height: height,
              wanted: -1, seeking: false, ready: false, picture: null };
    function grab() {
        // Drawing at the described size, whatever the element's own, makes the picture width *
        // height * 4 bytes, the length cragline_video_take checks for.
        s.ctx.drawImage(v, 0, 0, width, height);
        s.picture = s.ctx.getImageData(0, 0, width, height).data;
    }
    function seekNext() {
        // Only one seek runs at a time, and a newer request overwrites the waiting one. If 1.0 is
        // being sought when 1.1 and then 1.2 are asked for, the seeked event goes straight to 1.2.
        // Requests made before the first data wait for loadeddata.
        if (!s.ready || s.seeking || s.wanted < 0) return;
        var t = s.wanted; s.wanted = -1;
        // Already at that time with a picture not yet taken: another seek would only produce the
        // same picture.
        if (Math.abs(v.currentTime - t) < 1e-4 && s.picture) return;
        s.seeking = true;
        v.currentTime = t;
    }
    v.addEventListener('loadeddata', function () { s.ready = true; grab(); seekNext(); });
    v.addEventListener('seeked', function () { s.seeking = false; grab(); seekNext(); });
    s.seekNext = seekNext;
    Module.craglineVideos = Module.craglineVideos || { next: 1 };
    var handle = Module.craglineVideos.next++;
    Module.craglineVideos[handle] = s;
    return handle;
});
EM_JS(void, cragline_video_seek, (int handle, double seconds), {
    var s = Module.craglineVideos[handle];
    if (!s) return;
    s.wanted = seconds;
    s.seekNext();
});
// Hands over each grabbed picture once, then drops it. A return of 0 leaves the caller's buffer
// untouched, which is how the last picture stays on show.
EM_JS(int, cragline_video_take, (int handle, unsigned char* out, int size), {
    var s = Module.craglineVideos[handle];
    if (!s || !s.picture || s.picture.length !== size) return 0;
    HEAPU8.set(s.picture, out);
    s.picture = null;
    return 1;
});
// Revoking the URL releases the blob holding the whole file, and load() without a source makes the
// element let go of its media.
EM_JS(void, cragline_video_close, (int handle), {
    var s = Module.craglineVideos && Module.craglineVideos[handle];
    if (!s) return;
    URL.revokeObjectURL(s.video.src);
    s.video.removeAttribute('src');
    s.video.load();
    delete Module.craglineVideos[handle];
});
// clang-format on

namespace Engine {

// Handle 0 means closed; the page's handles start at 1, so 0 is also its failure result.
struct VideoDecoder::Impl {
    int handle = 0;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    double duration = 0;
    int64_t frameCount = 0;
    // The frame last asked for, not proof that its picture has reached pixels; -1 while closed.
    int64_t current = -1;
    // RGBA, four bytes per pixel, as getImageData returns it.
    std::vector<uint8_t> pixels;

    // May be called repeatedly: the handle is cleared after its first use. Open relies on this
    // reset to start from a closed state, so a failed Open leaves no earlier video behind.
    void Close() {
        if (handle) cragline_video_close(handle);
        handle = 0;
        width = height = 0;
        frameRate = duration = 0;
        frameCount = 0;
        current = -1;
        pixels.clear();
    }
    ~Impl() { Close(); }
};

VideoDecoder::VideoDecoder() : impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& file, std::string* error) {
    Close();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string text;
    if (!SafeFile::ReadAll(file + ".json", text)) return fail("no stream description beside " + file);
    Json d = Json::parse(text, nullptr, false);
    if (d.is_discarded() || !d.is_object()) return fail("bad stream description beside " + file);
    int w = d.value("width", 0), h = d.value("height", 0);
    double rate = d.value("frameRate", 0.0), seconds = d.value("duration", 0.0);
    // The size limit also keeps the byte count within the int passed to cragline_video_take: 4096
    // * 4096 * 4 is 67,108,864.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || rate <= 0 || seconds <= 0)
        return fail("bad stream description beside " + file);
    int handle = cragline_video_open(file.c_str(), w, h);
    if (!handle) return fail("cannot read " + file);
    impl->handle = handle;
    impl->width = w;
    impl->height = h;
    impl->frameRate = rate;
    impl->duration = seconds;
    impl->frameCount = d.value("frameCount", static_cast<int64_t>(std::llround(seconds * rate)));
    impl->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (size_t i = 3; i < impl->pixels.size(); i += 4) impl->pixels[i] = 255;  // opaque black
    // Queues the first picture. The element has not loaded yet, so the pixels stay black until a
    // later DecodeFrame call collects it.
    DecodeFrame(0);
    return true;
}

void VideoDecoder::Close() { impl->Close(); }
bool VideoDecoder::IsOpen() const { return impl->handle != 0; }
int VideoDecoder::Width() const { return impl->width; }
int VideoDecoder::Height() const { return impl->height; }
double VideoDecoder::FrameRate() const { return impl->frameRate; }
double VideoDecoder::Duration() const { return impl->duration; }
int64_t VideoDecoder::FrameCount() const { return impl->frameCount; }
int64_t VideoDecoder::CurrentFrame() const { return impl->current; }
const std::vector<uint8_t>& VideoDecoder::Pixels() const { return impl->pixels; }

bool VideoDecoder::DecodeFrame(int64_t index) {
    if (!impl->handle) return false;
    index = std::clamp<int64_t>(index, 0, std::max<int64_t>(0, impl->frameCount - 1));
    // The middle of the frame's display time, so rounding in the element lands on it.
    cragline_video_seek(impl->handle, (static_cast<double>(index) + 0.5) / impl->frameRate);
    // Collects whatever an earlier seek delivered, since the one just requested finishes later.
    // Callers therefore have to keep calling to receive the newest picture.
    cragline_video_take(impl->handle, impl->pixels.data(), static_cast<int>(impl->pixels.size()));
    impl->current = index;
    return true;
}

}  // namespace Engine
