#pragma once
/// Writes every pointer event it receives to the trace: a development aid for checking that real
/// mouse and touch input reaches the game (the PointerTest scene).
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Vintrel {

class PointerProbe : public Engine::Component,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
public:
    void OnPointerDown(const Engine::PointerEventData& e) override { Record("down", e); }
    void OnPointerUp(const Engine::PointerEventData& e) override { Record("up", e); }
    void OnBeginDrag(const Engine::PointerEventData& e) override { Record("begin_drag", e); }
    void OnDrag(const Engine::PointerEventData& e) override { Record("drag", e); }
    void OnEndDrag(const Engine::PointerEventData& e) override { Record("end_drag", e); }

private:
    void Record(const char* event, const Engine::PointerEventData& e);
};

}  // namespace Vintrel
