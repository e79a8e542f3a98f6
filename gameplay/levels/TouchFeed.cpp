#include "gameplay/levels/TouchFeed.h"

#include "engine/platform/TestHooks.h"
#include "engine/render/Camera.h"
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

void TouchFeed::Play(std::vector<Engine::ScriptAction> actions, double startRealTime,
                     std::vector<LevelSolution::WorldAnchor> worldAnchors) {
    lastAt = actions.empty() ? 0 : actions.back().at;
    anchors.clear();
    for (const LevelSolution::WorldAnchor& a : worldAnchors)
        if (a.action < actions.size())
            anchors.push_back({a, actions[a.action].point, actions[a.action].at, false, {}});
    player = std::make_unique<Engine::ScriptPlayer>(std::move(actions));
    start = startRealTime;
}

void TouchFeed::Stop() {
    player.reset();
    anchors.clear();
    lastAt = 0;
}

void TouchFeed::FrameStart() {
    if (!player) return;
    double t = Engine::Time().RealTimeSinceStart() - start;
    // Before the touches go in, as the event system will see them this frame.
    if (Engine::Camera* cam = Engine::Camera::main())
        for (Anchor& a : anchors) {
            if (!a.captured && t >= a.anchor.capturedAt) {
                a.world = cam->ScreenToWorldPoint(a.pixel);
                a.captured = true;
            }
            if (a.captured && t <= a.actionAt + 1.0) {
                player->SetPoint(a.anchor.action, cam->WorldToScreenPoint(a.world));
                // The pixel only comes within a rounding of the point; the press takes the point.
                player->SetWorldPoint(a.anchor.action, a.world);
            }
        }
    player->Update(t);
}

}  // namespace Vintrel
