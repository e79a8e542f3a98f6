/*
 * Subscribes in Awake to the camera's initialization event and hands `col` to the camera it
 * reports; OnDestroy disconnects, because the callback holds a raw pointer to this component.
 */
#include "world/ConfinerSetter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "world/SmoothFollow2D.h"

namespace Vintrel {
namespace {
const Engine::Registrar<ConfinerSetter> registrar("ConfinerSetter");
}

void ConfinerSetter::Awake() {
    initialized = SmoothFollow2D::OnCameraInitialized.Subscribe(
        [this](SmoothFollow2D* c) { SmoothFollow2D_OnCameraInitialized(c); });
}

void ConfinerSetter::OnDestroy() { initialized.Disconnect(); }

void ConfinerSetter::SmoothFollow2D_OnCameraInitialized(SmoothFollow2D* camera) {
    if (camera) camera->SetConfiner(col.Get());
}

}  // namespace Vintrel
