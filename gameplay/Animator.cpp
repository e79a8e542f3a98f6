/*
 * Picks a named state from bool parameters and swings limbs by rewriting the targetAngle of their
 * Balance springs. Awake records the rest angles, SetBool runs Choose when a value changed, and
 * Update advances the state's clock and writes new targets. The swing is built on the recorded
 * angles because targetAngle itself is overwritten while a state plays.
 */
#include "gameplay/Animator.h"

#include <cmath>
#include <numbers>

#include "engine/core/ComponentRegistry.h"
#include "engine/time/Clock.h"
#include "gameplay/Balance.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Animator> registrar("Animator");
}

void Animator::Fields(Engine::FieldVisitor& f) {
    f("defaultState", defaultState);
    f("states", states);
    // The states may just have been replaced, so the next SetBool must choose again even if its
    // value is unchanged.
    chosen = false;
}

void Animator::Awake() {
    current = defaultState;
    chosen = false;
    for (const AnimatorState& s : states) {
        parameters.try_emplace(s.when, false);  // made now, not on the first SetBool in play
        for (const LimbMotion& m : s.motions) {
            Balance* limb = m.limb.Get();
            if (!limb) continue;
            bool known = false;
            for (const auto& r : rests) known = known || r.first.Get() == limb;
            if (!known) rests.emplace_back(m.limb, limb->targetAngle);
        }
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = parameters.find(name);
    bool same = it == parameters.end() ? !value : it->second == value;  // a parameter never set reads false
    if (it == parameters.end()) it = parameters.emplace(std::string(name), value).first;
    it->second = value;
    // Set every frame by the climber: with nothing changed, Choose would pick what it picked.
    if (same && chosen) return;
    Choose();
}

bool Animator::GetBool(std::string_view name) const {
    auto it = parameters.find(name);
    return it != parameters.end() && it->second;
}

const AnimatorState* Animator::Current() const {
    for (const AnimatorState& s : states)
        if (s.name == current) return &s;
    return nullptr;
}

void Animator::Choose() {
    const std::string* next = &defaultState;
    for (const AnimatorState& s : states)
        if (GetBool(s.when)) {
            next = &s.name;
            break;
        }
    // Choosing the same state again leaves stateTime running, so a swing in progress does not
    // jump.
    if (*next != current) {
        current = *next;
        stateTime = 0;
        // Limbs the new state does not move would otherwise stay at their last swing angle.
        RestLimbs();
    }
    chosen = true;
}

void Animator::RestLimbs() {
    for (const auto& [limb, angle] : rests)
        if (Balance* b = limb.Get()) b->targetAngle = angle;
}

void Animator::Update() {
    stateTime += Engine::Time().DeltaTime();
    const AnimatorState* state = Current();
    if (!state) return;
    for (const LimbMotion& m : state->motions) {
        Balance* limb = m.limb.Get();
        if (!limb) continue;
        float rest = limb->targetAngle;
        for (const auto& r : rests)
            if (r.first.Get() == limb) rest = r.second;
        // In radians: frequency 2 at 0.125 s with phase 0 gives pi/2, so the limb is at rest +
        // amplitude; phase 180 puts it at rest - amplitude.
        float turn =
            2 * std::numbers::pi_v<float> * m.frequency * stateTime + m.phase * std::numbers::pi_v<float> / 180;
        limb->targetAngle = rest + m.amplitude * std::sin(turn);
    }
}

}  // namespace Vintrel
