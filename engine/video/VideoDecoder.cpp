/*
 * Turns a video file into RGBA pictures through ffmpeg, whose functions are loaded with dlopen and
 * reached through the table that FF returns. Open sets up the demuxer and decoder and produces the
 * first picture; DecodeFrame then decides whether to decode forward or seek first. Decoded
 * pictures wait in `last` under `lastIndex`, and Convert writes the wanted one to `pixels` under
 * `current`, so pictures passed over on the way are not converted. Indices come from timestamps
 * where the stream has them.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Engine {

namespace {

// ffmpeg's libraries pull in well over a hundred more shared libraries: they are loaded when the
// first video is opened, not when the game starts.
#define CRAGLINE_FFMPEG_FUNCTIONS(X) \
    X(avformat, av_find_best_stream) \
    X(avutil, av_frame_alloc) \
    X(avutil, av_frame_free) \
    X(avutil, av_frame_move_ref) \
    X(avutil, av_frame_unref) \
    X(avformat, av_guess_frame_rate) \
    X(avutil, av_log_set_level) \
    X(avcodec, av_packet_alloc) \
    X(avcodec, av_packet_free) \
    X(avcodec, av_packet_unref) \
    X(avformat, av_read_frame) \
    X(avutil, av_rescale_q) \
    X(avformat, av_seek_frame) \
    X(avcodec, avcodec_alloc_context3) \
    X(avcodec, avcodec_flush_buffers) \
    X(avcodec, avcodec_free_context) \
    X(avcodec, avcodec_open2) \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame) \
    X(avcodec, avcodec_send_packet) \
    X(avformat, avformat_close_input) \
    X(avformat, avformat_find_stream_info) \
    X(avformat, avformat_open_input) \
    X(swscale, sws_scale) \
    X(swscale, sws_getCachedContext) \
    X(swscale, sws_freeContext)

// One pointer per listed function, typed by decltype from ffmpeg's own headers, so the compiler
// checks the calls without the libraries being linked. LoadFFmpeg resolves the pointers from the
// same list, so a new function needs only one more entry there.
struct FFmpegLibrary {
#define CRAGLINE_DECLARE(lib, name) decltype(&::name) name = nullptr;
    CRAGLINE_FFMPEG_FUNCTIONS(CRAGLINE_DECLARE)
#undef CRAGLINE_DECLARE
    bool loaded = false;
    std::string error;
};

FFmpegLibrary LoadFFmpeg() {
    FFmpegLibrary ff;
    // Dependencies come before the libraries that use them: avformat needs avcodec, and all need
    // avutil. The major version in each name comes from the headers, because struct fields are
    // read directly here and their layout is only stable within one major version.
    struct Lib {
        const char* key;
        std::string file;
        void* handle = nullptr;
    } libs[] = {
        {"avutil", "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)},
        {"swscale", "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)},
        {"avcodec", "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)},
        {"avformat", "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)},
    };
    for (Lib& l : libs) {
        l.handle = dlopen(l.file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = dlerror();
            ff.error = "cannot load " + l.file + (why ? std::string(": ") + why : std::string());
            return ff;
        }
    }
    auto find = [&](const char* key, const char* name) -> void* {
        for (Lib& l : libs)
            if (std::strcmp(l.key, key) == 0) return dlsym(l.handle, name);
        return nullptr;
    };
#define CRAGLINE_RESOLVE(lib, name)                                              \
    ff.name = reinterpret_cast<decltype(&::name)>(find(#lib, #name));            \
    if (!ff.name) {                                                              \
        ff.error = std::string("ffmpeg has no ") + #name;                        \
        return ff;                                                               \
    }
    CRAGLINE_FFMPEG_FUNCTIONS(CRAGLINE_RESOLVE)
#undef CRAGLINE_RESOLVE
    ff.loaded = true;
    return ff;
}

/// Loaded once, on first use; never unloaded (decoders may live until exit).
const FFmpegLibrary& FF() {
    // A failed load is kept too, so later calls to Open report the same error without trying
    // again.
    static const FFmpegLibrary ff = LoadFFmpeg();
    return ff;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* last = nullptr;  // the latest decoded picture, not yet converted
    int stream = -1;
    AVRational timeBase{1, 1};
    AVRational frameRate{30, 1};
    int64_t startPts = 0;
    double duration = 0;
    int64_t frameCount = 0;
    // Index of the picture in `pixels`; `lastIndex` is that of the picture in `last`. They differ
    // while decoding runs ahead of conversion, and -1 means there is none to use.
    int64_t current = -1;
    int64_t lastIndex = -1;
    bool drained = false;  // every packet read and the decoder emptied
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> scratch;

    ~Impl() { Close(); }

    void Close() {
        // Each FF call sits behind a null check, so destroying a decoder that never opened a file
        // does not load ffmpeg. sws_freeContext takes the pointer by value, so `scaler` is cleared
        // by hand below; the other calls null theirs.
        if (scaler) FF().sws_freeContext(scaler);
        if (frame) FF().av_frame_free(&frame);
        if (last) FF().av_frame_free(&last);
        if (packet) FF().av_packet_free(&packet);
        if (codec) FF().avcodec_free_context(&codec);
        if (format) FF().avformat_close_input(&format);
        scaler = nullptr;
        stream = -1;
        current = lastIndex = -1;
        drained = false;
        pixels.clear();
    }

    // Turns a timestamp into a frame number, rounding because containers may store coarse times:
    // with a time base of 1/1000 at 30 fps, pts 33 is 0.033 s or 0.99 frames, so index 1. A
    // picture without a timestamp counts as the one after the last.
    int64_t IndexOf(const AVFrame* f) const {
        int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return lastIndex + 1;
        double seconds = static_cast<double>(pts - startPts) * av_q2d(timeBase);
        return static_cast<int64_t>(std::llround(seconds * av_q2d(frameRate)));
    }

    /// Next picture in display order into `last`; false at the end of the stream or on an error.
    bool DecodeNext() {
        while (true) {
            int r = FF().avcodec_receive_frame(codec, frame);
            if (r == 0) {
                // Read before the move, which resets `frame`. `last` is unreferenced first because
                // av_frame_move_ref overwrites its target without releasing what it held.
                lastIndex = IndexOf(frame);
                FF().av_frame_unref(last);
                FF().av_frame_move_ref(last, frame);
                return true;
            }
            if (r == AVERROR_EOF) {
                drained = true;
                return false;
            }
            if (r != AVERROR(EAGAIN)) return false;
            // The decoder wants more input.
            while (true) {
                // Packets of other streams, such as sound, are dropped until one of ours is fed. A
                // failed read counts as the end of the file: the null packet makes the decoder
                // hand out the pictures it still holds, and then AVERROR_EOF.
                int read = FF().av_read_frame(format, packet);
                if (read < 0) {
                    FF().avcodec_send_packet(codec, nullptr);  // drain what is buffered
                    break;
                }
                bool ours = packet->stream_index == stream;
                if (ours) FF().avcodec_send_packet(codec, packet);
                FF().av_packet_unref(packet);
                if (ours) break;
            }
        }
    }

    bool Convert() {
        if (!last || last->width <= 0) return false;
        int w = codec->width, h = codec->height;
        scaler = FF().sws_getCachedContext(scaler, last->width, last->height, static_cast<AVPixelFormat>(last->format), w, h,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        // swscale's vector code writes past the end of a row, so it draws into a padded picture.
        int stride = FFALIGN(w * 4, 64);
        // At a width of 854 a row is 3416 bytes and the stride 3456; the extra 256 bytes give the
        // last row room as well. The loop below drops the padding, so `pixels` is tightly packed.
        scratch.resize(static_cast<size_t>(stride) * h + 256);
        uint8_t* dst[4] = {scratch.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        FF().sws_scale(scaler, last->data, last->linesize, 0, last->height, dst, dstStride);
        size_t row = static_cast<size_t>(w) * 4;
        pixels.resize(row * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + row * y, scratch.data() + static_cast<size_t>(stride) * y, row);
        current = lastIndex;
        return true;
    }

    // Aims for a key frame at or before `index`, so the caller must decode on to reach it. Frame
    // 60 at 30 fps with a time base of 1/15360 becomes 30720, plus the stream's start. The flush
    // discards pictures from the old position and lets a drained decoder take packets again; the
    // indices go to -1 because `last` and `pixels` still hold that old position.
    void Seek(int64_t index) {
        int64_t ts = startPts + FF().av_rescale_q(index, av_inv_q(frameRate), timeBase);
        FF().av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD);
        FF().avcodec_flush_buffers(codec);
        drained = false;
        lastIndex = -1;
        current = -1;
    }
};

VideoDecoder::VideoDecoder() : impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& file, std::string* error) {
    Close();
    if (!FF().loaded) {
        if (error) *error = FF().error;
        return false;
    }
    FF().av_log_set_level(AV_LOG_FATAL);  // failures are reported to the caller, not printed
    Impl& d = *impl;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        d.Close();
        return false;
    };
    if (FF().avformat_open_input(&d.format, file.c_str(), nullptr, nullptr) < 0) return fail("cannot open " + file);
    if (FF().avformat_find_stream_info(d.format, nullptr) < 0) return fail("cannot read the streams of " + file);
    const AVCodec* decoder = nullptr;
    d.stream = FF().av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d.stream < 0 || !decoder) return fail("no video stream in " + file);
    AVStream* s = d.format->streams[d.stream];
    d.codec = FF().avcodec_alloc_context3(decoder);
    if (!d.codec || FF().avcodec_parameters_to_context(d.codec, s->codecpar) < 0) return fail("cannot set up the decoder");
    d.codec->thread_count = 1;  // one thread: the same pictures on every machine, no worker threads
    if (FF().avcodec_open2(d.codec, decoder, nullptr) < 0) return fail("cannot open the decoder");
    d.packet = FF().av_packet_alloc();
    d.frame = FF().av_frame_alloc();
    d.last = FF().av_frame_alloc();
    d.timeBase = s->time_base;
    AVRational rate = FF().av_guess_frame_rate(d.format, s, nullptr);
    if (rate.num > 0 && rate.den > 0) d.frameRate = rate;
    d.startPts = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        d.duration = static_cast<double>(s->duration) * av_q2d(s->time_base);
    else if (d.format->duration > 0)
        d.duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    // Without a count from the container this is an estimate: 10 s at 29.97 fps is 299.7, so 300.
    d.frameCount = s->nb_frames > 0 ? s->nb_frames : std::llround(d.duration * av_q2d(d.frameRate));
    if (!d.DecodeNext() || !d.Convert()) return fail("cannot decode the first picture of " + file);
    // A picture has just been decoded, so there is at least one; the clamp in DecodeFrame relies
    // on this to keep the index from going negative.
    if (d.frameCount <= 0) d.frameCount = 1;
    return true;
}

void VideoDecoder::Close() { impl->Close(); }
bool VideoDecoder::IsOpen() const { return impl->codec != nullptr; }
int VideoDecoder::Width() const { return impl->codec ? impl->codec->width : 0; }
int VideoDecoder::Height() const { return impl->codec ? impl->codec->height : 0; }
double VideoDecoder::FrameRate() const { return av_q2d(impl->frameRate); }
double VideoDecoder::Duration() const { return impl->duration; }
int64_t VideoDecoder::FrameCount() const { return impl->frameCount; }
int64_t VideoDecoder::CurrentFrame() const { return impl->current; }
const std::vector<uint8_t>& VideoDecoder::Pixels() const { return impl->pixels; }

bool VideoDecoder::DecodeFrame(int64_t index) {
    Impl& d = *impl;
    if (!d.codec) return false;
    if (index < 0) index = 0;
    if (index > d.frameCount - 1) index = d.frameCount - 1;
    if (index == d.current) return true;
    // Up to two seconds ahead is cheaper to decode through than to seek.
    int64_t seekAhead = std::max<int64_t>(2, std::llround(2 * av_q2d(d.frameRate)));
    // At 30 fps `seekAhead` is 60: with picture 10 in `last`, index 70 is reached by decoding and
    // 71 by seeking. Anything earlier needs a seek, since the decoder only moves forward.
    if (d.lastIndex < 0 || index < d.lastIndex || index > d.lastIndex + seekAhead) d.Seek(index);
    // The picture held in `last` may already be the one asked for (decoded, not converted).
    if (d.lastIndex >= index) return d.Convert();
    // Takes the first picture at or past `index`, so a gap in the timestamps still ends the
    // search.
    while (!d.drained) {
        if (!d.DecodeNext()) break;
        if (d.lastIndex >= index) return d.Convert();
    }
    // Past the last picture: the last one decoded stays on screen.
    return d.lastIndex >= 0 && d.Convert();
}

}  // namespace Engine
