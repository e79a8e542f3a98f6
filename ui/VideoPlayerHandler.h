#pragma once
/// Owns the one video player of the persistent object and prepares the tutorial video at
/// start-up, so a tutorial panel can start without waiting.
#include <string>

#include "engine/core/Component.h"
#include "engine/video/VideoPlayer.h"

namespace Vintrel {

class VideoPlayerHandler : public Engine::Component {
public:
    static VideoPlayerHandler* i;

    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    /// Where the game's videos are, below data/.
    std::string streamingAssetsPath = "video";

    /// Registers the first instance and starts preparing "Tutorial.mp4"; a second does nothing.
    void Init();
    Engine::VideoPlayer* GetVideoPlayer() const { return videoPlayer.Get(); }

    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
