#pragma once
/// Scales a UI element (a modal's card) down so that it fits its parent's rectangle with a
/// margin, whatever the orientation: a card laid out for portrait shrinks to fit a landscape
/// screen and comes back to full size in portrait. It never grows past its own size. Works out
/// the scale again only when the parent's size changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Vintrel {

class FitInScreen : public Engine::Component {
public:
    /// Canvas units kept free on each side.
    float margin = 24;

    /// The scale now applied.
    float Scale() const { return scale; }

    void OnEnable() override;
    void LateUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Fit();
    Engine::Vec2 fittedFor{-1, -1};
    float scale = 1;
};

}  // namespace Vintrel
