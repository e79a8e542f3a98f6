#pragma once
/// A bot on the player's side of the badminton match that plays through the pointer, as a finger
/// would: it presses Start, holds a press on the court and drags so that the player's racket
/// head goes where it wants. The naive bot follows the shuttle where it is and reaches for it once
/// it is within reach; the perfect bot reads where the shuttle will come down to its hitting
/// height and meets it there.
///
/// With "--autoplay" (and "--bot naive|perfect", naive by default) it plays one match and quits
/// a few seconds after the result, exit code 0. Tests and benchmarks start it with Play.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Rigidbody2D;
}

namespace Vintrel {

class BadmintonManager;

class MatchBot : public Engine::Component {
public:
    enum class Style { Naive, Perfect };

    Engine::Ref<BadmintonManager> manager;
    Engine::Ref<Engine::Transform> racketHead;
    Engine::Ref<Engine::Rigidbody2D> shuttle;
    /// Where the bot waits while the shuttle is on the other half.
    Engine::Vec2 home{-4.5f, -4.6f};
    /// The racket head's height when it meets the shuttle.
    float hitHeight = -3.4f;
    /// Distance from the racket head within which the naive bot reaches for the shuttle.
    float reach = 1.6f;
    /// Seconds before the meeting at which the perfect bot starts its swing.
    float swingLead = 0.25f;
    /// World units of drag per unit of distance between the racket head and where it should be.
    float gain = 3;
    /// Seconds of the racket head's own motion the perfect bot takes off its drag.
    float damping = 0.25f;
    /// Longest drag, world units (the climber's pull stops growing at 5).
    float maxDrag = 4.8f;
    /// The player's half ends here (the net is at 0).
    float netMargin = 0.6f;
    /// Autoplay: seconds after the match's end before the game quits (the result panel opens at 3).
    float quitDelay = 4;
    /// Seconds between the match being ready and the press on Start.
    float startDelay = 1.5f;

    /// Starts playing (autoplay does this itself).
    void Play(Style style);
    bool Playing() const { return phase != Phase::Off; }
    static Style ParseStyle(const std::string& name);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    enum class Phase { Off, WaitStart, StartPressed, Press, Play, Done };
    /// Where the racket head should go now, world units.
    Engine::Vec2 Aim() const;
    Engine::Vec2 FingerFor(Engine::Vec2 drag) const;

    Style style = Style::Naive;
    Phase phase = Phase::Off;
    bool autoplay = false;
    Engine::Vec2 anchor{};
    double doneAt = 0;
    float waitedFor = 0;
    Engine::Vec2 lastHead{};
    bool hasLastHead = false;
};

}  // namespace Vintrel
