#pragma once
/// A small animation controller: bool parameters and named states. The current state is the
/// first listed state whose parameter is true, else the default state; it is chosen again every
/// frame, and the time in the state restarts whenever it changes.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Vintrel {

struct AnimatorState {
    std::string name;
    /// The bool parameter that selects this state.
    std::string when;
    void Fields(Engine::FieldVisitor& f) {
        f("name", name);
        f("when", when);
    }
};

class Animator : public Engine::Component {
public:
    std::string defaultState = "idle";
    std::vector<AnimatorState> states;

    void SetBool(const std::string& name, bool value);
    /// False for a parameter never set.
    bool GetBool(const std::string& name) const;

    const std::string& CurrentState() const { return current; }
    bool IsInState(const std::string& name) const { return current == name; }
    /// Seconds of game time in the current state.
    float StateTime() const { return stateTime; }

    void Awake() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Choose();
    std::map<std::string, bool> parameters;
    std::string current;
    float stateTime = 0;
};

}  // namespace Vintrel
