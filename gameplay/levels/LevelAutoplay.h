#pragma once
/// "--autoplay": plays the level's stored solution through the scripted touch path from the
/// level's set-up frame, and quits once the level has ended (exit code 0 when it was completed,
/// 3 when it was lost or the touches ran out without an end). Does nothing without the switch.
/// With the hold-free swing chosen, the solution is played in that mode's taps.
#include <string>

#include "engine/core/Component.h"

namespace Vintrel {

class LevelAutoplay : public Engine::Component {
public:
    /// Level time allowed after the last touch before the run counts as stuck.
    float graceSeconds = 10;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Finish(int exitCode, const std::string& message);
    bool playing = false;
    bool finished = false;
};

}  // namespace Vintrel
