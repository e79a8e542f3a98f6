#include "gameplay/levels/TouchFeed.h"

#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const bool resetHook = Engine::TestHooks::Add([] { TouchFeed::Get().Stop(); });
}  // namespace

TouchFeed& TouchFeed::Get() {
    // Never freed: the frame loop keeps a plain pointer to its systems.
    static TouchFeed* feed = [] {
        auto* f = new TouchFeed();
        Engine::Loop().AddSystem(f);
        return f;
    }();
    return *feed;
}

void TouchFeed::Play(std::vector<Engine::ScriptAction> actions, double startRealTime) {
    lastAt = actions.empty() ? 0 : actions.back().at;
    player = std::make_unique<Engine::ScriptPlayer>(std::move(actions));
    start = startRealTime;
}

void TouchFeed::Stop() {
    player.reset();
    lastAt = 0;
}

void TouchFeed::FrameStart() {
    if (player) player->Update(Engine::Time().RealTimeSinceStart() - start);
}

}  // namespace Vintrel
