#pragma once
/// Scales a sprite so it spans the screen, and refits it whenever the orientation changes.
///
/// The fit measures the screen from world zero (twice the top-right corner's world point), as
/// for a camera centred on the origin; with a camera elsewhere only the axis the camera is
/// centred on fits (levels centre it on x and stretch only x).
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Vintrel {

class SpriteStretch : public Engine::Component {
public:
    /// Both axes take the larger of the two factors, so the picture keeps its proportions.
    bool KeepAspectRatio = false;
    /// Stretch the height too; otherwise the y scale stays as it is.
    bool scaleY = false;
    float muliplyfactor = 1;

    /// Sets the local scale from the current screen, camera and sprite bounds.
    void Refit();

    void Awake() override;
    void Start() override { Refit(); }
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Connection orientationChanged;
};

}  // namespace Vintrel
