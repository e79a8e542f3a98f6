#include "gameplay/Animator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Animator> registrar("Animator");
}

void Animator::Fields(Engine::FieldVisitor& f) {
    f("defaultState", defaultState);
    f("states", states);
}

void Animator::Awake() { current = defaultState; }

void Animator::SetBool(const std::string& name, bool value) {
    parameters[name] = value;
    Choose();
}

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters.find(name);
    return it != parameters.end() && it->second;
}

void Animator::Choose() {
    const std::string* next = &defaultState;
    for (const AnimatorState& s : states)
        if (GetBool(s.when)) {
            next = &s.name;
            break;
        }
    if (*next != current) {
        current = *next;
        stateTime = 0;
    }
}

void Animator::Update() { stateTime += Engine::Time().DeltaTime(); }

}  // namespace Vintrel
