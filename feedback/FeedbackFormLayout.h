#pragma once
/// The feedback form's two arrangements: the portrait one is the template's own; in a window wider
/// than tall the listed rectangles take their landscape places (a wide card, the question on the
/// left, the answers and the buttons on the right), so the card fits the short screen at full size
/// instead of shrinking its text. Put it on the form's root; the card's FitInScreen refits after a
/// switch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class RectTransform;
}

namespace Vintrel {

class FitInScreen;

/// Where one rectangle sits in one arrangement.
struct RectPlacement {
    Engine::Ref<Engine::RectTransform> rect;
    Engine::Vec2 anchorMin{0.5f, 0.5f};
    Engine::Vec2 anchorMax{0.5f, 0.5f};
    Engine::Vec2 anchoredPosition{};
    Engine::Vec2 sizeDelta{100, 100};

    void Fields(Engine::FieldVisitor& f);
};

class FeedbackFormLayout : public Engine::Component {
public:
    /// The landscape places; the same rectangles' template values are the portrait ones.
    std::vector<RectPlacement> landscape;
    /// Refitted after each switch.
    Engine::Ref<FitInScreen> fit;

    /// True while the landscape places are applied.
    bool Landscape() const { return applied == Applied::Landscape; }

    void OnEnable() override;
    void LateUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    enum class Applied { None, Portrait, Landscape };
    void Arrange();
    void KeepTemplatePlaces();

    std::vector<RectPlacement> portrait;
    Applied applied = Applied::None;
};

}  // namespace Vintrel
