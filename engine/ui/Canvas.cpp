/*
 * Keeps a registry of enabled canvases and derives the scale that converts between window pixels
 * and canvas units. Enabling a canvas registers it and connects the shared overlay if needed;
 * disabling or destroying it takes it out again. Scale, size and point conversions are worked out
 * from the current screen on every call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasDraw.h"

namespace Engine {
namespace {
const Registrar<Canvas> registrar("Canvas");

struct Registry {
    std::vector<Canvas*> live;
    uint64_t enables = 0;
    Connection overlay;
};
Registry& registry() {
    static Registry r;
    return r;
}
const bool resetHook = TestHooks::Add([] {
    registry().live.clear();
    registry().overlay.Disconnect();
});

// Runs from both OnDisable and the destructor, so it must cope with a canvas that has already left
// the list; the erase then finds nothing.
void Forget(Canvas* c) {
    Registry& r = registry();
    std::erase(r.live, c);
    if (r.live.empty()) r.overlay.Disconnect();
}
}  // namespace

Canvas::~Canvas() { Forget(this); }

void Canvas::OnEnable() {
    Registry& r = registry();
    // Taken anew on each enable, so a canvas that is switched off and on moves above others of
    // equal sortingOrder.
    enableIndex = ++r.enables;
    if (std::find(r.live.begin(), r.live.end(), this) == r.live.end()) r.live.push_back(this);
    // One overlay draws every canvas; it goes when the last canvas does.
    if (!r.overlay.Connected()) r.overlay = Renderer::AddOverlay([](RenderContext& ctx) { CanvasDraw::DrawAll(ctx); });
}

void Canvas::OnDisable() { Forget(this); }

bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject().ParentObject(); g; g = g->ParentObject())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactorFor(Vec2 reference, float match, bool matchOrientation, int width, int height) {
    if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // A 1080 x 1920 reference on a 1920 x 1080 window becomes 1920 x 1080, giving scale 1. A
    // square window counts as portrait.
    if (matchOrientation && (width > height) != (reference.x > reference.y)) reference = {reference.y, reference.x};
    // Blending logarithms makes doubling and halving cancel: ratios 2 and 0.5 at match 0.5 give
    // logs 1 and -1, so scale 1, where a plain average would give 1.25.
    float logW = std::log2(static_cast<float>(width) / reference.x);
    float logH = std::log2(static_cast<float>(height) / reference.y);
    return std::exp2(Lerp(logW, logH, Clamp01(match)));
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(referenceResolution, matchWidthOrHeight, matchOrientation, Screen::Width(), Screen::Height());
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    float s = scaleFactor();
    // Canvas y grows up from the bottom edge and window y down from the top, hence the flip.
    return {p.x * s, static_cast<float>(Screen::Height()) - p.y * s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    float s = scaleFactor();
    return {p.x / s, (static_cast<float>(Screen::Height()) - p.y) / s};
}

UIPlacement Canvas::RootPlacement() const {
    Vec2 s = size();
    UIPlacement p;
    // The origin is the screen centre: a 1080 x 1920 canvas gets a local rectangle starting at
    // (-540, -960).
    p.pivot = s * 0.5f;
    p.local = {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    return p;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    RootCanvases(out);
    return out;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : registry().live)
        if (c->isActiveAndEnabled() && !c->IsDestroying() && c->isRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableIndex < b->enableIndex;
    });
}

void Canvas::Fields(FieldVisitor& f) {
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("matchOrientation", matchOrientation);
    f("sortingOrder", sortingOrder);
}

}  // namespace Engine
