#pragma once
/// Raises a scene-wired event some seconds of game time after InvokeEvent is called.
#include "engine/core/Component.h"
#include "engine/events/SceneEvent.h"

namespace Vintrel {

class DelayInvoke : public Engine::Component {
public:
    Engine::SceneEvent invokeEvent;
    float delay = 0;

    /// Does nothing while the object is inactive; the wait dies with the object.
    void InvokeEvent();

    void Fields(Engine::FieldVisitor& f) override {
        f("invokeEvent", invokeEvent);
        f("delay", delay);
    }
};

}  // namespace Vintrel
