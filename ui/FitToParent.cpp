#include "ui/FitToParent.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace Vintrel {
namespace {
const Engine::Registrar<FitToParent> registrar("FitToParent");
}

void FitToParent::Fields(Engine::FieldVisitor& f) { f("margin", margin); }

float FitToParent::FittingScale(const Engine::RectTransform& element, float margin) {
    Engine::Transform* parent = element.transform().parent();
    if (!parent) return 1;
    Engine::Rect room;
    // A root canvas is as large as the window, whatever rectangle it carries.
    if (auto* canvas = parent->gameObject().GetComponent<Engine::Canvas>())
        room = {0, 0, canvas->size().x, canvas->size().y};
    else if (auto* parentRect = parent->gameObject().GetComponent<Engine::RectTransform>())
        room = parentRect->rect();
    else
        return 1;
    Engine::Rect own = element.rect();
    if (own.width <= 0 || own.height <= 0) return 1;
    float scale = std::min({1.0f, (room.width - 2 * margin) / own.width, (room.height - 2 * margin) / own.height});
    return std::max(scale, 0.1f);
}

void FitToParent::Fit(Engine::RectTransform& element, float margin) {
    float scale = FittingScale(element, margin);
    element.transform().localScale = {scale, scale, 1};
}

void FitToParent::Awake() {
    resized = Engine::Screen::OnResize().Subscribe([this](int, int) { Refit(); });
}

void FitToParent::Start() { Refit(); }

void FitToParent::OnDestroy() { resized.Disconnect(); }

void FitToParent::Refit() {
    if (auto* rt = GetComponent<Engine::RectTransform>()) Fit(*rt, margin);
}

}  // namespace Vintrel
