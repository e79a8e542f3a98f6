#pragma once
/// Keeps a fixed-size layout inside its parent: scales the element down (never up) so that it
/// fits, with a margin, whenever the screen changes size or turns. A portrait layout then stays
/// whole and in proportion in a landscape window.
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {

class FitToParent : public Engine::Component {
public:
    /// Canvas units kept free on every side.
    float margin = 0;
    /// Canvas units at the parent's top kept free as well (the HUD's counters over the pause
    /// card, with the ribbon that stands out of its top): the element shrinks to fit below them,
    /// and moves down only as far as it must.
    float topReserve = 0;

    /// Scales `element` so its rectangle and `margin` fit inside its parent's rectangle.
    static void Fit(Engine::RectTransform& element, float margin);
    /// The scale Fit would give (at most 1), for panels that pop in to that size.
    static float FittingScale(const Engine::RectTransform& element, float margin, float topReserve = 0);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Refit();
    Engine::Connection resized;
    // The element's place as laid out, which a top reserve moves from.
    Engine::Vec2 authoredPosition{};
    bool positionKept = false;
};

}  // namespace Vintrel
