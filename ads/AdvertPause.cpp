#include "ads/AdvertPause.h"

#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
void PauseMusic(bool paused) {
    if (GameManager::i)
        if (MusicManager* music = GameManager::i->musicManager.Get()) music->SetPaused(paused);
}
}  // namespace

AdvertPause::~AdvertPause() { Engine::Loop().RemoveSystem(this); }

void AdvertPause::Begin(const void* shown) {
    if (!shown) return;
    if (!advert) {
        resumeScale = Engine::Time().TimeScale();
        Engine::Loop().AddSystem(this);
        PauseMusic(true);
    }
    advert = shown;
    Engine::Time().SetTimeScale(0);
}

void AdvertPause::Hold() {
    if (!advert) return;
    // Whoever set the scale meanwhile (a scene load, the end of a slow motion) decides what the
    // game gets back.
    if (float scale = Engine::Time().TimeScale(); scale != 0) {
        resumeScale = scale;
        Engine::Time().SetTimeScale(0);
    }
}

void AdvertPause::End(const void* shown) {
    if (!advert || (shown && shown != advert)) return;
    Hold();
    advert = nullptr;
    Engine::Loop().RemoveSystem(this);
    Engine::Time().SetTimeScale(resumeScale);
    PauseMusic(false);
}

}  // namespace Vintrel
