#include "ui/VideoPlayerHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/TestHooks.h"

namespace Vintrel {

VideoPlayerHandler* VideoPlayerHandler::i = nullptr;

namespace {
const Engine::Registrar<VideoPlayerHandler> registrar("VideoPlayerHandler");
const bool resetHook = Engine::TestHooks::Add([] { VideoPlayerHandler::i = nullptr; });
}  // namespace

void VideoPlayerHandler::Fields(Engine::FieldVisitor& f) {
    f("videoPlayer", videoPlayer);
    f("streamingAssetsPath", streamingAssetsPath);
}

void VideoPlayerHandler::Init() {
    if (i) return;
    i = this;
    if (!videoPlayer) return;
    // Only the file is named here: the tutorial prepares it when it is first shown, so opening
    // the video (and loading its decoder) stays off the splash.
    videoPlayer->SetUrl(streamingAssetsPath + "/Tutorial.mp4");
}

void VideoPlayerHandler::OnDestroy() {
    if (i == this) i = nullptr;
}

}  // namespace Vintrel
