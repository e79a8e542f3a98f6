#pragma once
/// One named developer action of the debug menu: the button label and what it runs.
#include <string>

#include "gameplay/BoundEvent.h"

namespace Vintrel {

struct DebugEvents {
    std::string Name;
    BoundEvent debugEvent;

    void Fields(Engine::FieldVisitor& f) {
        f("Name", Name);
        f("debugEvent", debugEvent.calls);
    }
};

}  // namespace Vintrel
