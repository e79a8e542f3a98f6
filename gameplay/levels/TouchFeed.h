#pragma once
/// Plays a script of touches into the engine's input at the start of every frame, its clock
/// counting real time from a given start (a level's set-up), through the same ScriptPlayer as
/// "--script". It runs before the UI's event system, so the frame's handlers see the touches.
#include <memory>
#include <vector>

#include "engine/platform/Script.h"
#include "gameplay/levels/LevelSolution.h"
#include "engine/time/FrameLoop.h"

namespace Vintrel {

class TouchFeed final : public Engine::EngineSystem {
public:
    /// The one feed; it joins the frame loop on first use and stays for the whole run.
    static TouchFeed& Get();

    /// Starts `actions` with their "at" counted from `startRealTime`; replaces a running script.
    /// Each anchored touch lands on the world point (through the main camera) its pixel showed
    /// at the anchor's moment.
    void Play(std::vector<Engine::ScriptAction> actions, double startRealTime,
              std::vector<LevelSolution::WorldAnchor> anchors = {});
    void Stop();
    bool Playing() const { return player != nullptr; }
    /// Every action has been fed (true when nothing plays).
    bool Finished() const { return !player || player->Finished(); }
    /// "at" of the last action, 0 when nothing plays.
    double LastActionTime() const { return lastAt; }

    void FrameStart() override;
    int Order() const override { return -200; }

private:
    TouchFeed() = default;
    std::unique_ptr<Engine::ScriptPlayer> player;
    double start = 0;
    double lastAt = 0;
    struct Anchor {
        LevelSolution::WorldAnchor anchor;
        Engine::Vec2 pixel;
        double actionAt = 0;
        bool captured = false;
        Engine::Vec2 world;
    };
    std::vector<Anchor> anchors;
};

}  // namespace Vintrel
