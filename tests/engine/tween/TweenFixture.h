#pragma once
// Tween tests run the real frame loop on frames of 1/64 s, which add up exactly in binary, so a
// pass ends on the frame the arithmetic says it does.
#include <cmath>

#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class TweenTest : public EngineTest {
protected:
    static constexpr float Frame = 1.0f / 64;

    /// Runs whole frames of 1/64 s covering `seconds`.
    void Run(double seconds) { StepFrames(static_cast<int>(std::lround(seconds * 64)), Frame); }

    /// A linear tween of `value` to `end`.
    Engine::TweenHandle Number(float end, float duration) {
        return Engine::Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            ->SetEase(Engine::Ease::Linear);
    }

    float value = 0;
};

}  // namespace TestSupport
