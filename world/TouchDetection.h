#pragma once
/// A touchable object: pressing its collider (finger or mouse) fires the configured event list.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "gameplay/BoundEvent.h"

namespace Vintrel {

class TouchDetection : public Engine::Component, public Engine::IPointerDownHandler {
public:
    BoundEvent OnTouch;

    void OnPointerDown(const Engine::PointerEventData& e) override;
    void Fields(Engine::FieldVisitor& f) override { f("OnTouch", OnTouch.calls); }
};

}  // namespace Vintrel
