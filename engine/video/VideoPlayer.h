#pragma once
/// A video file played on the engine clock. Prepare opens the file; the player is prepared (and
/// `prepareCompleted` is raised) in its next Update, so a listener that subscribes right after
/// asking still hears it. While playing, the video's time advances by the game's delta time
/// (or the real one), never by the wall clock, so headless runs see the same pictures every time.
/// Pictures are decoded on demand, when someone reads the current one (a VideoSurface drawing).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Engine {

class VideoDecoder;

enum class VideoTimeUpdateMode { GameTime = 0, UnscaledGameTime = 1 };

class VideoPlayer final : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    /// A file under data/ ("video/Tutorial.mp4") or a path on disk.
    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    VideoTimeUpdateMode timeUpdateMode = VideoTimeUpdateMode::GameTime;
    float playbackSpeed = 1;

    Event<VideoPlayer*> prepareCompleted;
    /// The end was reached (and, when looping, playing went on from the start).
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*, const std::string&> errorReceived;

    /// Changing the source forgets the prepared file.
    void SetUrl(const std::string& source);
    /// Opens the file (once); a file that cannot be played raises errorReceived and stays
    /// unprepared.
    void Prepare();
    bool isPrepared() const { return prepared; }
    /// Prepares first when needed; time starts moving once prepared.
    void Play();
    void Pause();
    /// Pauses and goes back to the start.
    void Stop();
    bool isPlaying() const { return playing; }
    bool isPaused() const { return !playing; }

    /// Seconds from the start.
    double time() const { return now; }
    /// Jumps to `seconds` (clamped to the video).
    void SetTime(double seconds);
    /// Index of the picture at the current time.
    int64_t frame() const;
    /// Seconds of the whole video (0 until opened).
    double length() const;
    uint64_t frameCount() const;
    double frameRate() const;
    int width() const;
    int height() const;

    /// RGBA pixels (width x height, rows top down) of the picture at the current time, decoded
    /// now if needed; null until prepared.
    const std::vector<uint8_t>* CurrentPixels();
    /// Changes whenever CurrentPixels shows another picture.
    uint64_t PictureSerial() const { return pictureSerial; }

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& f) override;

private:
    bool Open();
    std::unique_ptr<VideoDecoder> decoder;
    bool opened = false;
    bool failed = false;
    bool prepared = false;
    bool playing = false;
    bool playRequested = false;
    double now = 0;
    int64_t shownFrame = -1;
    uint64_t pictureSerial = 0;
};

}  // namespace Engine
