/*
 * Maps engine time to a position in the video and serves the matching picture. Play or Prepare
 * opens the file; the next Update marks it prepared, raises the event and starts a requested
 * playback, and later Updates move `now`. Decoding past the first picture waits for CurrentPixels,
 * which turns `now` into a frame index.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Console.h"
#include "engine/time/Clock.h"
#include "engine/video/VideoDecoder.h"

namespace Engine {
namespace {
const Registrar<VideoPlayer> registrar("VideoPlayer");
}

VideoPlayer::VideoPlayer() : decoder(std::make_unique<VideoDecoder>()) {}
// Defined here because destroying the unique_ptr needs the full VideoDecoder type, which the
// header only declares.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Fields(FieldVisitor& f) {
    f("url", url);
    f("playOnAwake", playOnAwake);
    f("isLooping", isLooping);
    f("timeUpdateMode", timeUpdateMode);
    f("playbackSpeed", playbackSpeed);
}

void VideoPlayer::Awake() {
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::SetUrl(const std::string& source) {
    // A source that already failed is not tried again until another one is set.
    if (source == url && (opened || failed)) return;
    url = source;
    decoder->Close();
    opened = failed = prepared = playing = playRequested = false;
    now = 0;
    shownFrame = -1;
}

bool VideoPlayer::Open() {
    if (opened) return true;
    if (failed) return false;
    std::string file = url;
    if (!std::filesystem::path(file).is_absolute()) {
        // A relative path that Assets cannot find is tried as given.
        std::string found = Assets::Path(url);
        if (!found.empty()) file = found;
    }
    std::string error;
    if (url.empty() || !decoder->Open(file, &error)) {
        failed = true;
        if (url.empty()) error = "no video file given";
        Console::Warning("video: " + error);
        errorReceived.Emit(this, error);
        return false;
    }
    opened = true;
    return true;
}

void VideoPlayer::Prepare() { Open(); }

void VideoPlayer::Play() {
    // Remembers the wish while the file is not prepared yet; Update turns it into `playing`,
    // unless Pause has cleared it by then.
    playRequested = true;
    if (prepared)
        playing = true;
    else
        Prepare();
}

void VideoPlayer::Pause() {
    playRequested = false;
    playing = false;
}

void VideoPlayer::Stop() {
    Pause();
    now = 0;
}

void VideoPlayer::SetTime(double seconds) { now = std::clamp(seconds, 0.0, std::max(0.0, length())); }

double VideoPlayer::length() const { return opened ? decoder->Duration() : 0; }
uint64_t VideoPlayer::frameCount() const { return opened ? static_cast<uint64_t>(decoder->FrameCount()) : 0; }
double VideoPlayer::frameRate() const { return opened ? decoder->FrameRate() : 0; }
int VideoPlayer::width() const { return opened ? decoder->Width() : 0; }
int VideoPlayer::height() const { return opened ? decoder->Height() : 0; }

int64_t VideoPlayer::frame() const {
    if (!opened) return -1;
    int64_t last = std::max<int64_t>(0, decoder->FrameCount() - 1);
    // A hair of slack so a time set to a frame's start shows that frame, not the one before.
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor(now * decoder->FrameRate() + 1e-6)), 0, last);
}

const std::vector<uint8_t>* VideoPlayer::CurrentPixels() {
    if (!prepared) return nullptr;
    int64_t want = frame();
    // Reads at the same frame index reuse the picture, so drawing more often than the video's
    // frame rate costs no decoding.
    if (want != shownFrame) {
        decoder->DecodeFrame(want);
        shownFrame = want;
        ++pictureSerial;
    }
    return &decoder->Pixels();
}

void VideoPlayer::Update() {
    if (opened && !prepared) {
        prepared = true;
        if (playRequested) playing = true;
        // The flags are set before the event, so a listener can already read pixels or call Pause.
        prepareCompleted.Emit(this);
        return;  // time starts moving from the next frame
    }
    if (!playing) return;
    const Clock& clock = Time();
    double dt = (timeUpdateMode == VideoTimeUpdateMode::GameTime ? clock.DeltaTime() : clock.UnscaledDeltaTime()) *
                playbackSpeed;
    now += dt;
    double end = length();
    if (now < end) return;
    if (isLooping && end > 0) {
        // Keeps the overshoot so loops do not drift: in a 10 s video, 10.02 becomes 0.02.
        now = std::fmod(now, end);
    } else {
        now = end;
        playing = playRequested = false;
    }
    loopPointReached.Emit(this);
}

}  // namespace Engine
