/*
 * Converts between world units and window pixels for an orthographic view, and keeps a list of the
 * living cameras. Constructors and destructors maintain that list, and main searches it in
 * construction order. The conversions derive from the transform's position, orthographicSize and
 * the current Screen size, so their results change when the window is resized.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace Engine {
namespace {
const Registrar<Camera> registrar("Camera");

// Never destroyed: components may outlive other statics at exit.
std::vector<Camera*>& registry() {
    static auto* all = new std::vector<Camera*>();
    return *all;
}
}  // namespace

Camera::Camera() { registry().push_back(this); }
Camera::~Camera() { std::erase(registry(), this); }

const std::vector<Camera*>& Camera::AllCameras() { return registry(); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : registry()) {
        if (!c->isActiveAndEnabled() || c->IsDestroying()) continue;
        // A tagged camera wins at once, even over an untagged one built earlier; `first` only
        // remembers the fallback.
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

int Camera::pixelWidth() const { return Screen::Width(); }
int Camera::pixelHeight() const { return Screen::Height(); }

float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::PixelsPerUnit() const {
    // The floor keeps the scale finite and positive, since ScreenToWorldPoint divides by it.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return static_cast<float>(pixelHeight()) / (2 * size);
}

Bounds Camera::ViewBounds() const {
    float h = 2 * orthographicSize;
    return {transform().position().xy(), {h * aspect(), h}};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 eye = transform().position();
    float ppu = PixelsPerUnit();
    // World y grows upwards and screen y downwards, hence the subtraction. With height 960 and
    // orthographicSize 5 the scale is 96, so a point one unit above the centre lands at y = 480 -
    // 96 = 384.
    return {(world.x - eye.x) * ppu + 0.5f * static_cast<float>(pixelWidth()),
            0.5f * static_cast<float>(pixelHeight()) - (world.y - eye.y) * ppu, world.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 eye = transform().position();
    float ppu = PixelsPerUnit();
    // The exact inverse of WorldToScreenPoint; change both together.
    return {eye.x + (screen.x - 0.5f * static_cast<float>(pixelWidth())) / ppu,
            eye.y + (0.5f * static_cast<float>(pixelHeight()) - screen.y) / ppu, eye.z + screen.z};
}

void Camera::Fields(FieldVisitor& f) {
    f("orthographicSize", orthographicSize);
    f("backgroundColor", backgroundColor);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("cullingMask", cullingMask);
}

}  // namespace Engine
