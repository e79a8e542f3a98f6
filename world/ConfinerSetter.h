#pragma once
/// Supplies the level's boundary polygon to the follow camera once it announces itself.
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Engine {
class PolygonCollider2D;
}

namespace Vintrel {

class SmoothFollow2D;

class ConfinerSetter : public Engine::Component {
public:
    Engine::Ref<Engine::PolygonCollider2D> col;

    void Awake() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override { f("col", col); }
    void SmoothFollow2D_OnCameraInitialized(SmoothFollow2D* camera);

private:
    Engine::Connection initialized;
};

}  // namespace Vintrel
