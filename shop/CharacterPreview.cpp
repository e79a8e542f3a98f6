/*
 * Fits an orthographic camera to a UI rectangle and draws one character's sprites through it as
 * part of the canvas. LateUpdate derives zoom and position from the rectangle's current place on
 * screen; Draw then uses the camera as it finds it, so placement has to come before the canvas
 * draws. Both return early while the character or the camera is unset.
 */
#include "shop/CharacterPreview.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {
namespace {
const Engine::Registrar<CharacterPreview> registrar("CharacterPreview");
// World sprites cannot fade with the layout: they show once the layout is mostly faded in.
constexpr float MinimumAlpha = 0.5f;
}  // namespace

void CharacterPreview::Fields(Engine::FieldVisitor& f) {
    Graphic::Fields(f);
    f("character", character);
    f("previewCamera", previewCamera);
    f("viewHeight", viewHeight);
    f("focusOffset", focusOffset);
}

void CharacterPreview::LateUpdate() {
    Engine::Transform* root = character.Get();
    Engine::Camera* cam = previewCamera.Get();
    auto* rt = GetComponent<Engine::RectTransform>();
    if (!root || !cam || !rt || viewHeight <= 0) return;
    Engine::Rect frame = rt->ScreenRect();
    float screenW = static_cast<float>(Engine::Screen::Width()), screenH = static_cast<float>(Engine::Screen::Height());
    if (frame.height <= 0 || screenH <= 0) return;
    // With viewHeight 4 and a rectangle 400 pixels high, a unit takes 100 pixels; a screen 800
    // pixels high then needs an orthographicSize of 4, half the 8 units it spans.
    float pixelsPerUnit = frame.height / viewHeight;
    cam->orthographicSize = screenH / (2 * pixelsPerUnit);
    Engine::Vec2 focus = root->position().xy() + focusOffset;
    // The camera moves against the rectangle's offset from the screen centre: at 100 pixels per
    // unit, a rectangle centred 200 pixels to the right puts the camera 2 units left of the focus.
    // The y term is reversed because screen y grows downwards.
    cam->transform().SetPosition(
        Engine::Vec2{focus.x - (frame.x + frame.width * 0.5f - screenW * 0.5f) / pixelsPerUnit,
                     focus.y - (screenH * 0.5f - (frame.y + frame.height * 0.5f)) / pixelsPerUnit});
}

void CharacterPreview::Draw(const Engine::UIDrawContext& dc, const Engine::UINode& node) {
    Engine::Transform* root = character.Get();
    Engine::Camera* cam = previewCamera.Get();
    if (!root || !cam || DrawColor(node).a < MinimumAlpha) return;
    Engine::RenderContext ctx = dc.ctx;
    ctx.SetCamera(cam);
    std::vector<Engine::Renderer2D*> shown;
    for (Engine::Renderer2D* r : Engine::Renderer2D::All()) {
        if (!r->isActiveAndEnabled() || r->IsDestroying()) continue;
        if (r->transform().IsChildOf(root)) shown.push_back(r);
    }
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return Engine::Renderer2D::DrawsBefore(*a, *b); });
    for (Engine::Renderer2D* r : shown) r->Draw(ctx);
}

}  // namespace Vintrel
