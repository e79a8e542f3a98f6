/*
 * Compares the parent's size with the last one handled on each late update, and rescales the
 * element when it differs. Enabling clears that memory, so a fit is worked out afresh.
 */
#include "ui/FitInScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FitInScreen> registrar("FitInScreen");
}

void FitInScreen::Fields(Engine::FieldVisitor& f) { f("margin", margin); }

void FitInScreen::OnEnable() {
    // No real size is negative, so the comparison in Fit cannot match.
    fittedFor = {-1, -1};
    Fit();
}

void FitInScreen::LateUpdate() { Fit(); }

void FitInScreen::Fit() {
    auto* own = gameObject().GetComponent<Engine::RectTransform>();
    Engine::GameObject* parentObject = gameObject().ParentObject();
    auto* parent = parentObject ? parentObject->GetComponent<Engine::RectTransform>() : nullptr;
    if (!own || !parent) return;
    Engine::Rect room = parent->rect();
    if (room.width == fittedFor.x && room.height == fittedFor.y) return;
    fittedFor = {room.width, room.height};
    Engine::Rect size = own->rect();
    if (size.width <= 0 || size.height <= 0) return;
    // A card placed off centre keeps its offset: the side nearer an edge decides.
    Engine::Vec2 offset{};
    if (own->anchorMin == Engine::Vec2{0.5f, 0.5f} && own->anchorMax == Engine::Vec2{0.5f, 0.5f})
        offset = own->anchoredPosition;
    // In a room 800 wide with margin 24, a card 1000 wide and 50 off centre gets (400 - 24 - 50) /
    // 500 = 0.652.
    float fitX = (room.width * 0.5f - margin - std::fabs(offset.x)) / (size.width * 0.5f);
    float fitY = (room.height * 0.5f - margin - std::fabs(offset.y)) / (size.height * 0.5f);
    // The lower bound keeps the scale positive when margin and offset use up the room.
    scale = std::clamp(std::min(fitX, fitY), 0.05f, 1.0f);
    transform().SetLocalScale({scale, scale, 1});
}

}  // namespace Vintrel
