#pragma once
/// Makes the climb's moments read: a grab lands with a dust burst at the hand, a short knock and a
/// small camera kick; a miss shakes the view and whooshes at once; the summit throws confetti and
/// plays a fanfare when time runs normally again. Lives in the level rig and listens to the
/// climber's grips and the level's end. With reduced motion on there are no shakes and the
/// particles are fewer and smaller.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/render/Curves.h"

namespace Engine {
class Collider2D;
class ParticleSystem;
}  // namespace Engine

namespace Vintrel {

class LevelManager;
class PlayerHandController;
class SmoothFollow2D;

class ClimbJuice : public Engine::Component {
public:
    /// A miss the player can see: a reported one and, in the tutorial (where misses are not
    /// reported), a released swing that ended with the climber falling. The hand point.
    inline static Engine::Event<Engine::Vec2> OnMissSeen;

    Engine::Ref<SmoothFollow2D> follow;
    Engine::Ref<LevelManager> levelManager;
    Engine::Ref<Engine::ParticleSystem> impactDust;
    /// A puff of red where the hand closed on nothing.
    Engine::Ref<Engine::ParticleSystem> missPuff;
    /// One system per confetti colour.
    std::vector<Engine::Ref<Engine::ParticleSystem>> confetti;

    std::string impactSound = "grabImpact";
    std::string missSound = "missWhoosh";
    std::string fanfareSound = "summitFanfare";
    float impactVolume = 0.8f;
    int impactCount = 22;
    int missCount = 16;
    float kickSeconds = 0.12f;
    float kickMagnitude = 0.6f;
    float missShakeSeconds = 0.35f;
    float missShakeMagnitude = 2.2f;
    /// Particles per confetti colour at the summit, and again with the fanfare.
    int confettiCount = 40;
    /// Where the confetti starts, above the winning hand.
    float confettiHeight = 2.0f;
    /// With reduced motion: the share of particles kept and their size factor.
    float reducedCount = 0.35f;
    float reducedSize = 0.6f;

    // What fired, for tests and the trace.
    int Impacts() const { return impacts; }
    int MissesSeen() const { return misses; }
    bool Celebrated() const { return celebrated; }
    bool FanfarePlayed() const { return fanfarePlayed; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnGrip(Engine::Collider2D* hold, Engine::Vec2 point, bool success);
    void Impact(Engine::Vec2 point);
    void Miss(Engine::Vec2 point);
    void Celebrate();
    void Fanfare();
    void Burst(Engine::ParticleSystem& system, Engine::FloatRange baseSize, Engine::Vec2 at, int count) const;
    void Shake(float seconds, float magnitude) const;
    PlayerHandController* Climber() const;
    static void PlaySound(const std::string& clip, float volume);

    Engine::Connection gripConnection;
    /// The climber as last seen: a grab counts as the player's only when it was theirs before.
    Engine::Ref<PlayerHandController> watched;
    bool wasDragging = false;
    bool wasFalling = false;
    bool gripThisFrame = false;
    int impacts = 0;
    int misses = 0;
    bool celebrated = false;
    bool fanfarePlayed = false;
    /// The start sizes the systems were given, scaled down again on each burst with reduced motion.
    Engine::FloatRange impactSize;
    Engine::FloatRange missSize;
    std::vector<Engine::FloatRange> confettiSizes;
};

}  // namespace Vintrel
