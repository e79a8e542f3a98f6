#pragma once
/// A UI graphic that shows a video player's current picture, fitted into its rectangle with the
/// video's proportions kept (or stretched). The picture goes into one streaming texture that is
/// written again only when the player shows another picture. Draws nothing until the player is
/// prepared.
#include "engine/ui/Graphic.h"

namespace Engine {

class VideoPlayer;

class VideoSurface final : public Graphic {
public:
    Ref<VideoPlayer> player;
    bool preserveAspect = true;

    void Draw(const UIDrawContext& dc, const UINode& node) override;
    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine
