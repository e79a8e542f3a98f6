/*
 * Derives a layer's position from the camera's in LateUpdate, using the reference position, offset
 * and repeat length that Start captured. A frame whose inputs match the last placement's is
 * skipped: Keep stores the camera, both world stamps and a snapshot built by Now, and LateUpdate
 * compares them before doing any work. Repeating layers also shift startPos, which feeds the next
 * frame's placement.
 */
#include "world/Parallax.h"

#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Vintrel {
namespace {
const Engine::Registrar<Parallax> registrar("Parallax");
}  // namespace

Parallax::Inputs Parallax::Now(float startBefore) const {
    // Six floats, a Vec2 and a Vec3 make 11 floats, plus four one-byte flags. Padding bytes have
    // no dependable value and could make memcmp report a difference between equal inputs.
    static_assert(sizeof(Inputs) == 11 * sizeof(float) + 4, "compared bytewise: no padding");
    return {ParallaxEffect,  ParallaxEffectY, padding,  startBefore, length, startPosY, offset,
            parallaxPosition, isReapting,     isReverse, isFollow,   other};
}

void Parallax::Fields(Engine::FieldVisitor& f) {
    f("ParallaxEffect", ParallaxEffect);
    f("ParallaxEffectY", ParallaxEffectY);
    f("padding", padding);
    f("startPos", startPos);
    f("length", length);
    f("startPosY", startPosY);
    f("Cam", Cam);
    f("isReapting", isReapting);
    f("isReverse", isReverse);
    f("isFollow", isFollow);
    f("other", other);
    f("manualLength", manualLength);
}

void Parallax::Start() {
    if (Engine::Camera* cam = Engine::Camera::main()) Cam = &cam->transform();
    Engine::Vec3 own = transform().position();
    if (Engine::Transform* cam = Cam.Get()) {
        Engine::Vec3 c = cam->position();
        offset = {own.x - c.x, own.y - c.y};
    }
    startPos = own.x;
    startPosY = own.y;
    if (isReapting) {
        // Zero counts as a given width; only a negative value falls through to the sprite's
        // bounds.
        if (manualLength >= 0) {
            length = manualLength;
        } else if (auto* sprite = GetComponent<Engine::SpriteRenderer>()) {
            length = sprite->bounds().size.x;
        }
    }
    parallaxPosition = own;
}

void Parallax::LateUpdate() {
    Engine::Transform* cam = Cam.Get();
    if (!cam) return;
    uint64_t camStamp = cam->WorldStamp();
    uint64_t ownStamp = transform().WorldStamp();
    if (placedValid && camStamp == placedCamStamp && ownStamp == placedOwnStamp && cam == placedCam) {
        Inputs now = Now(startPos);
        if (std::memcmp(&now, &placed, sizeof(Inputs)) == 0) return;  // a still camera: nothing to move
    }
    placedValid = false;
    // Saved before the repeat step can change startPos: the snapshot then differs from the shifted
    // value, which forces a placement next frame.
    float startBefore = startPos;
    Engine::Vec3 c = cam->position();
    Engine::Vec3 own = transform().position();
    if (isFollow) {
        transform().SetPosition(Engine::Vec3{c.x + offset.x, c.y + offset.y, 0});
        Keep(cam, camStamp, ownStamp, startBefore);
        return;
    }
    // With startPos 2, camera x 10 and an effect of 0.5, `other` gives a distance of 4 and places
    // the layer at 6; without it the distance is 5 and the layer lands at 7.
    float dist = other ? (c.x - startPos) * ParallaxEffect : c.x * ParallaxEffect;
    if (isReverse)
        parallaxPosition = {startPos - dist, own.y, own.z};
    else
        parallaxPosition = {startPos + dist, (c.y - startPosY) * ParallaxEffectY + startPosY, own.z};
    if (isReapting) {
        // The reference moves by whole repetitions; the shifted one is used from the next frame.
        float temp = padding + c.x * (1 - ParallaxEffect);
        // With startPos 0, length 20, padding 10 and an effect of 0.5, the reference moves to 20
        // once the camera passes x 20. It shifts by at most one length per frame.
        if (temp > startPos + length)
            startPos += length;
        else if (temp < startPos - length)
            startPos -= length;
    }
    transform().SetPosition(parallaxPosition);
    Keep(cam, camStamp, ownStamp, startBefore);
}

// The stamps come from before the move, so if the move changes the layer's stamp, the next frame
// places it again instead of skipping.
void Parallax::Keep(const Engine::Transform* cam, uint64_t camStamp, uint64_t ownStamp, float startBefore) {
    placedValid = true;
    placedCam = cam;
    placedCamStamp = camStamp;
    placedOwnStamp = ownStamp;
    placed = Now(startBefore);
}

}  // namespace Vintrel
