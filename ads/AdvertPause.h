#pragma once
/// Holds the game still while a full-screen advert covers it: the clock stops (time scale 0, so
/// physics, game-time routines and scaled tweens wait where they are) and the music pauses; both
/// come back as they were when the advert closes. A scene that loads under the advert, or a slow
/// motion that ends meanwhile, sets the clock scale again, so the pause is held at the start of
/// every frame until the advert is gone.
#include "engine/time/FrameLoop.h"

namespace Vintrel {

class AdvertPause : public Engine::EngineSystem {
public:
    ~AdvertPause() override;
    /// `advert` is the one on screen (only compared, never read).
    void Begin(const void* advert);
    /// Ends the pause begun for `advert`; another advert's end changes nothing; null ends it
    /// whichever advert began it.
    void End(const void* advert);
    bool Active() const { return advert != nullptr; }
    bool PausedBy(const void* shown) const { return advert && advert == shown; }
    /// The clock scale the game gets back when the advert closes.
    float ResumeScale() const { return resumeScale; }

    void FrameStart() override { Hold(); }

private:
    void Hold();
    const void* advert = nullptr;
    float resumeScale = 1;
};

}  // namespace Vintrel
