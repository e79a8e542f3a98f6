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
#include <vector>

#include "badminton/ShuttleFlight.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Rigidbody2D;
}

namespace Vintrel {

class BadmintonManager;
class RacketHandler;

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
    /// How far to the left of a parked shuttle on our spot the racket head waits for the serve.
    float serveOffset = 0.3f;

    // The perfect bot's placement: of the heights it can meet the shuttle at, it takes the one
    // whose return comes down farthest from the computer's racket head.
    /// The player's racket: its force range predicts where a return goes.
    Engine::Ref<RacketHandler> racket;
    /// The computer's racket head.
    Engine::Ref<Engine::Transform> opponentHead;
    /// Heights at which the perfect bot may meet the shuttle.
    std::vector<float> aimHeights{-5.2f, -4.9f, -4.6f};
    /// The hand speed expected at the hit (it adds to the push along x).
    float expectedHandSpeed = 3;
    /// The court floor and the net's top (a return must clear it).
    float floorY = -7;
    float netTopY = -4.6f;
    /// World units by which a new height must beat the one chosen to replace it.
    float aimHysteresis = 0.5f;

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
    Engine::Vec2 Aim();
    /// The perfect bot's meeting with the shuttle: at the height whose return is hardest to reach.
    bool BestMeeting(const ShuttleState& now, Engine::Vec2 gravity, float step, float& height, FlightReading& meet);
    /// Where a return from `at` comes down on the other half (x), or a value <= 0 when it
    /// would not clear the net.
    float ReturnLanding(Engine::Vec2 at, Engine::Vec2 gravity, float step) const;
    Engine::Vec2 FingerFor(Engine::Vec2 drag) const;

    Style style = Style::Naive;
    Phase phase = Phase::Off;
    bool autoplay = false;
    Engine::Vec2 anchor{};
    double doneAt = 0;
    float waitedFor = 0;
    Engine::Vec2 lastHead{};
    bool hasLastHead = false;
    float chosenHeight = 0;
    bool hasChosen = false;
};

}  // namespace Vintrel
