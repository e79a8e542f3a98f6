/*
 * Derives a local scale from the screen's world extent divided by the sprite's bounds. Awake
 * subscribes to orientation changes, and both that handler and Start end in Refit, which changes
 * nothing while the camera, sprite or size is missing.
 */
#include "world/SpriteStretch.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/OrientationListener.h"

namespace Vintrel {
namespace {
const Engine::Registrar<SpriteStretch> registrar("SpriteStretch");
}

void SpriteStretch::Fields(Engine::FieldVisitor& f) {
    f("KeepAspectRatio", KeepAspectRatio);
    f("scaleY", scaleY);
    f("muliplyfactor", muliplyfactor);
}

void SpriteStretch::Awake() {
    orientationChanged = OrientationListener::Subscribe([this](bool) { Refit(); });
}

// The handler holds a raw this, so it must not outlive the component.
void SpriteStretch::OnDestroy() { orientationChanged.Disconnect(); }

void SpriteStretch::Refit() {
    Engine::Camera* cam = Engine::Camera::main();
    auto* sprite = GetComponent<Engine::SpriteRenderer>();
    if (!cam || !sprite) return;
    Engine::Vec2 size = sprite->bounds().size;
    if (size.x <= 0 || size.y <= 0) return;  // the picture is not known yet
    // Screen points start at the top left here, so the top-right corner is (width, 0).
    Engine::Vec3 corner =
        cam->ScreenToWorldPoint(Engine::Vec3{static_cast<float>(cam->pixelWidth()), 0, cam->transform().position().z});
    // A corner at (8, 4.5) and a 4 by 3 sprite give a = 4 and b = 3; KeepAspectRatio makes both 4,
    // overfilling the height.
    float a = 2 * corner.x / size.x;
    float b = 2 * corner.y / size.y;
    if (KeepAspectRatio) a = b = std::max(a, b);
    Engine::Transform& t = transform();
    t.SetLocalScale({a * muliplyfactor, scaleY ? b * muliplyfactor : t.localScale.y, 1});
}

}  // namespace Vintrel
