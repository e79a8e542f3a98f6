/*
 * Works out the largest scale, up to 1, at which an element fits its parent, and applies it at
 * start and on each window resize. FittingScale does the arithmetic for both the static Fit and
 * Refit. With a top reserve, Refit also shifts the element down, starting from the position it had
 * on the first such pass.
 */
#include "ui/FitToParent.h"

#include <algorithm>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace Vintrel {
namespace {
const Engine::Registrar<FitToParent> registrar("FitToParent");
}

void FitToParent::Fields(Engine::FieldVisitor& f) {
    f("margin", margin);
    f("topReserve", topReserve);
}

namespace {

/// The parent's rectangle, or nothing to fit in.
std::optional<Engine::Rect> Room(const Engine::RectTransform& element) {
    Engine::Transform* parent = element.transform().parent();
    if (!parent) return std::nullopt;
    // A root canvas is as large as the window, whatever rectangle it carries.
    if (auto* canvas = parent->gameObject().GetComponent<Engine::Canvas>())
        return Engine::Rect{0, 0, canvas->size().x, canvas->size().y};
    if (auto* parentRect = parent->gameObject().GetComponent<Engine::RectTransform>()) return parentRect->rect();
    return std::nullopt;
}

}  // namespace

float FitToParent::FittingScale(const Engine::RectTransform& element, float margin, float topReserve) {
    std::optional<Engine::Rect> room = Room(element);
    if (!room) return 1;
    Engine::Rect own = element.rect();
    if (own.width <= 0 || own.height <= 0) return 1;
    // A 600 by 900 element in a 1000 by 700 room with margin 20 and reserve 100 gets the smallest
    // of 1, 960 / 600 and 560 / 900, about 0.62.
    float scale = std::min(
        {1.0f, (room->width - 2 * margin) / own.width, (room->height - 2 * margin - topReserve) / own.height});
    return std::max(scale, 0.1f);
}

void FitToParent::Fit(Engine::RectTransform& element, float margin) {
    float scale = FittingScale(element, margin);
    element.transform().SetLocalScale({scale, scale, 1});
}

void FitToParent::Awake() {
    // The handler captures `this`, so OnDestroy has to disconnect it.
    resized = Engine::Screen::OnResize().Subscribe([this](int, int) { Refit(); });
}

void FitToParent::Start() { Refit(); }

void FitToParent::OnDestroy() { resized.Disconnect(); }

void FitToParent::Refit() {
    auto* rt = GetComponent<Engine::RectTransform>();
    if (!rt) return;
    if (topReserve <= 0) {
        Fit(*rt, margin);
        return;
    }
    // Saved once, before the first shift; otherwise each resize would move the element down from
    // an already lowered place.
    if (!positionKept) {
        authoredPosition = rt->anchoredPosition;
        positionKept = true;
    }
    float scale = FittingScale(*rt, margin, topReserve);
    rt->transform().SetLocalScale({scale, scale, 1});
    rt->anchoredPosition = authoredPosition;
    std::optional<Engine::Rect> room = Room(*rt);
    if (!room) return;
    // The element's top in its parent (fixed anchors; the scale is about its pivot) stays below
    // the reserve.
    float anchorY = room->y + rt->anchorMin.y * room->height;
    float elementTop = anchorY + rt->anchoredPosition.y + rt->rect().max().y * scale;
    // Continuing that example with centred anchors and pivot: the top is 280 above the middle and
    // the limit is 350 - 20 - 100 = 230, so the element moves down 50 and its bottom rests on the
    // lower margin.
    float over = elementTop - (room->y + room->height - margin - topReserve);
    if (over > 0) rt->anchoredPosition.y -= over;
}

}  // namespace Vintrel
