#pragma once
/// A small animation controller: bool parameters and named states. The current state is the
/// first listed state whose parameter is true, else the default state; it is chosen again every
/// frame, and the time in the state restarts whenever it changes. A state can move limbs: each
/// motion swings a limb's spring target to and fro about its rest angle while the state lasts.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Vintrel {

class Balance;

struct LimbMotion {
    Engine::Ref<Balance> limb;
    /// Degrees either side of the rest angle.
    float amplitude = 0;
    /// Swings per second.
    float frequency = 1;
    /// Degrees into the swing at the state's start (opposite limbs differ by 180).
    float phase = 0;
    void Fields(Engine::FieldVisitor& f) {
        f("limb", limb);
        f("amplitude", amplitude);
        f("frequency", frequency);
        f("phase", phase);
    }
};

struct AnimatorState {
    std::string name;
    /// The bool parameter that selects this state.
    std::string when;
    std::vector<LimbMotion> motions;
    void Fields(Engine::FieldVisitor& f) {
        f("name", name);
        f("when", when);
        f("motions", motions);
    }
};

class Animator : public Engine::Component {
public:
    std::string defaultState = "idle";
    std::vector<AnimatorState> states;

    void SetBool(std::string_view name, bool value);
    /// False for a parameter never set.
    bool GetBool(std::string_view name) const;

    const std::string& CurrentState() const { return current; }
    bool IsInState(const std::string& name) const { return current == name; }
    /// Seconds of game time in the current state.
    float StateTime() const { return stateTime; }

    void Awake() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Choose();
    /// Puts every moved limb back on its rest angle.
    void RestLimbs();
    const AnimatorState* Current() const;
    std::map<std::string, bool, std::less<>> parameters;
    std::string current;
    bool chosen = false;  // `current` is what Choose picks from the parameters as they are
    float stateTime = 0;
    /// The rest angle of each limb some state moves, as it was when the animator woke.
    std::vector<std::pair<Engine::Ref<Balance>, float>> rests;
};

}  // namespace Vintrel
