#pragma once
/// One tint for a group of sprites (a prop and its parts, a backdrop set).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace Vintrel {

class SpriteColorHandler : public Engine::Component {
public:
    Engine::Color spriteColor = Engine::Color::White();
    std::vector<Engine::Ref<Engine::SpriteRenderer>> sprites;
    /// Fill `sprites` from this object's own subtree whenever the settings are applied.
    bool autoFindSpriteRenderers = false;

    /// Sets every listed renderer's colour to `spriteColor`.
    void UpdateColor();
    /// The transform's own sprite renderer (if any), then each child's subtree in child order,
    /// depth first; inactive objects included.
    static std::vector<Engine::SpriteRenderer*> FindSpriteRenderersInChildren(Engine::Transform& parentTransform);
    /// Applies the settings: refills `sprites` when auto-finding, then the colour. The scene file
    /// is where the settings change in this engine, so this runs once it is loaded; call it
    /// again after changing a field from code.
    void ApplySettings();

    void Awake() override { ApplySettings(); }
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
