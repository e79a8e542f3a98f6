/*
 * Plays dust, sound and camera shake for grabs, misses and the win. Two inputs drive it: the
 * climber's OnGrip event, and Update, which compares the climber's flags with the previous frame's
 * to notice misses that raised no event, and which watches the level manager for the win. Both use
 * watched, wasDragging, wasFalling and gripThisFrame, so Update must test these before it
 * refreshes them. Particles for every effect go through Burst, which applies reduced motion.
 */
#include "gameplay/ClimbJuice.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/MotionPreference.h"
#include "core/TimeManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "world/SmoothFollow2D.h"

namespace Vintrel {

namespace {
const Engine::Registrar<ClimbJuice> registrar("ClimbJuice");
// A miss the climber does not report (the tutorial's) still slows time like a reported one.
constexpr float TutorialMissSlowMoSeconds = 1.0f;
constexpr float TutorialMissSlowMoScale = 0.1f;
}  // namespace

void ClimbJuice::Fields(Engine::FieldVisitor& f) {
    f("follow", follow);
    f("levelManager", levelManager);
    f("impactDust", impactDust);
    f("missPuff", missPuff);
    f("confetti", confetti);
    f("impactSound", impactSound);
    f("missSound", missSound);
    f("fanfareSound", fanfareSound);
    f("impactVolume", impactVolume);
    f("impactCount", impactCount);
    f("missCount", missCount);
    f("kickSeconds", kickSeconds);
    f("kickMagnitude", kickMagnitude);
    f("missShakeSeconds", missShakeSeconds);
    f("missShakeMagnitude", missShakeMagnitude);
    f("confettiCount", confettiCount);
    f("confettiHeight", confettiHeight);
    f("reducedCount", reducedCount);
    f("reducedSize", reducedSize);
}

void ClimbJuice::Awake() {
    // The handler captures this, so OnDestroy has to disconnect it before the component goes away.
    gripConnection = PlayerHandController::OnGrip.Subscribe(
        [this](Engine::Collider2D* c, Engine::Vec2 p, bool ok) { OnGrip(c, p, ok); });
}

void ClimbJuice::Start() {
    // Burst overwrites startSize, so the given size is kept here; scaling the live value would
    // shrink it on each reduced burst, from 1 to 0.6 to 0.36.
    if (Engine::ParticleSystem* dust = impactDust.Get()) impactSize = dust->main.startSize;
    if (Engine::ParticleSystem* puff = missPuff.Get()) missSize = puff->main.startSize;
    confettiSizes.clear();
    // An empty slot still gets an entry, which keeps the sizes matched to confetti by index.
    for (const auto& ref : confetti) confettiSizes.push_back(ref ? ref->main.startSize : Engine::FloatRange{});
}

void ClimbJuice::OnDestroy() { gripConnection.Disconnect(); }

// Looked up afresh through the level manager on each call, so a replaced climber is noticed by
// comparing it with watched.
PlayerHandController* ClimbJuice::Climber() const {
    LevelManager* manager = levelManager.Get();
    return manager ? manager->player.Get() : nullptr;
}

void ClimbJuice::Update() {
    PlayerHandController* climber = Climber();
    // A released swing that left the climber falling, with no grip reported: the tutorial's miss.
    if (climber && climber == watched.Get() && wasDragging && !wasFalling && !climber->isDragging &&
        climber->isFreeFalling && !climber->letGoOnPurpose && !gripThisFrame)
        Miss(climber->GetLastHandPosition().xy());
    // Cleared only after the miss test above has used it. The flags stored next are what OnGrip
    // and the next Update see as the previous state.
    gripThisFrame = false;
    watched = climber;
    wasDragging = climber && climber->isDragging;
    wasFalling = climber && climber->isFreeFalling;

    LevelManager* manager = levelManager.Get();
    // Won() may stay true for many frames; celebrated limits the confetti to one throw.
    if (manager && manager->Won() && !celebrated) Celebrate();
    // The fanfare waits for the win's slow motion to end, so it is heard at its own pitch.
    if (celebrated && !fanfarePlayed && !(TimeManager::instance && TimeManager::instance->SlowMotionRunning()))
        Fanfare();
}

void ClimbJuice::OnGrip(Engine::Collider2D* /*hold*/, Engine::Vec2 point, bool success) {
    // Set before any return below, so that Update does not count a second miss for a release
    // already reported.
    gripThisFrame = true;
    LevelManager* manager = levelManager.Get();
    // Once the level is won or lost, grips cause no more effects.
    if (manager && (manager->Won() || manager->Lost())) return;
    PlayerHandController* climber = Climber();
    if (!success) {
        Miss(point);
        return;
    }
    // Hanging a new climber on its hold (set-up, revive) is not the player's grab.
    if (!climber || climber != watched.Get() || !(wasDragging || wasFalling)) return;
    Impact(point);
}

void ClimbJuice::Impact(Engine::Vec2 point) {
    ++impacts;
    if (Engine::ParticleSystem* dust = impactDust.Get()) Burst(*dust, impactSize, point, impactCount);
    PlaySound(impactSound, impactVolume);
    Shake(kickSeconds, kickMagnitude);
    if (Engine::Trace::Active()) Engine::Trace::Write("juice", {{"effect", "impact"}, {"x", point.x}, {"y", point.y}});
}

void ClimbJuice::Miss(Engine::Vec2 point) {
    ++misses;
    if (Engine::ParticleSystem* puff = missPuff.Get()) Burst(*puff, missSize, point, missCount);
    PlaySound(missSound, 1.0f);
    Shake(missShakeSeconds, missShakeMagnitude);
    PlayerHandController* climber = Climber();
    if (climber && climber->isTutorial && TimeManager::instance)
        TimeManager::instance->SlowMo(TutorialMissSlowMoSeconds, TutorialMissSlowMoScale);
    if (Engine::Trace::Active()) Engine::Trace::Write("juice", {{"effect", "miss"}, {"x", point.x}, {"y", point.y}});
    // Emitted last, so listeners find the miss already counted and its effects started.
    OnMissSeen.Emit(point);
}

void ClimbJuice::Celebrate() {
    celebrated = true;
    PlayerHandController* climber = Climber();
    // Without a climber the confetti starts from this object's own position.
    Engine::Vec2 hand = climber ? climber->GetLastHandPosition().xy() : transform().position().xy();
    Engine::Vec2 at{hand.x, hand.y + confettiHeight};
    for (size_t k = 0; k < confetti.size(); ++k)
        if (Engine::ParticleSystem* system = confetti[k].Get()) {
            // The system itself is moved, keeping its z, because Fanfare later bursts from
            // wherever the system stands.
            system->transform().SetPosition(Engine::Vec3(at, system->transform().position().z));
            // An entry added to confetti after Start has no stored size, so its current one is
            // used.
            Burst(*system, k < confettiSizes.size() ? confettiSizes[k] : system->main.startSize, at, confettiCount);
        }
    if (Engine::Trace::Active()) Engine::Trace::Write("juice", {{"effect", "summit"}, {"x", at.x}, {"y", at.y}});
}

// Repeats the confetti with half the count, 20 for the default 40, at the places Celebrate chose.
void ClimbJuice::Fanfare() {
    fanfarePlayed = true;
    PlaySound(fanfareSound, 1.0f);
    for (size_t k = 0; k < confetti.size(); ++k)
        if (Engine::ParticleSystem* system = confetti[k].Get())
            Burst(*system, k < confettiSizes.size() ? confettiSizes[k] : system->main.startSize,
                  system->transform().position().xy(), confettiCount / 2);
    if (Engine::Trace::Active()) Engine::Trace::Write("juice", {{"effect", "fanfare"}});
}

void ClimbJuice::Burst(Engine::ParticleSystem& system, Engine::FloatRange baseSize, Engine::Vec2 at, int count) const {
    bool reduced = MotionPreference::Reduced();
    float scale = reduced ? reducedSize : 1.0f;
    // Written on every burst, at full size too, so a change of the motion setting takes effect
    // with the next burst.
    system.main.startSize = Engine::FloatRange{baseSize.min * scale, baseSize.max * scale};
    // With a share of 0.35, 22 particles become 8 and 16 become 6; a small count still leaves at
    // least one.
    int n = reduced ? std::max(1, static_cast<int>(std::lround(count * reducedCount))) : count;
    system.EmitAt(at, n);
}

void ClimbJuice::Shake(float seconds, float magnitude) const {
    // ShakeCam itself keeps still with reduced motion.
    if (SmoothFollow2D* camera = follow.Get()) camera->ShakeCam(seconds, magnitude);
}

void ClimbJuice::PlaySound(const std::string& clip, float volume) {
    if (AudioManager::instance) AudioManager::instance->Play(clip, volume, false);
}

}  // namespace Vintrel
