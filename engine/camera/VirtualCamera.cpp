/*
 * Steers a camera towards a target once per LateUpdate. The kept state goes through Desired for
 * the dead zone, then damping, then the confiner, and is written to both the camera and this
 * object. Shake goes only into the camera's draw offset, so it never feeds back into the tracked
 * point. SnapToTarget puts the state on the target and runs the same update, so a jump is confined
 * too.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraConfiner2D.h"
#include "engine/core/Changes.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"

namespace Engine {
namespace {
const Registrar<VirtualCamera> registrar("VirtualCamera");

// Its slope is zero at 0 and 1, so neighbouring noise cells join without a kink.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Gradient(int cell, int channel) {
    // A fixed hash: the noise is the same on every run and machine.
    uint32_t h = static_cast<uint32_t>(cell) * 374761393u + static_cast<uint32_t>(channel) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Maps the low 16 bits, 0 to 65535, onto -1 to 1.
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}
}  // namespace

float VirtualCamera::Perlin(float x, int channel) {
    // Floor rather than a plain cast, so negative input works: -0.5 falls in cell -1 with f = 0.5.
    int cell = static_cast<int>(std::floor(x));
    float f = x - static_cast<float>(cell);
    float a = Gradient(cell, channel) * f;
    float b = Gradient(cell + 1, channel) * (f - 1);
    // The blend peaks at 0.5 in size, midway between opposite gradients, so doubling it fills the
    // range. At whole x the result is 0.
    return Clamp(2.0f * Lerp(a, b, Fade(f)), -1.0f, 1.0f);
}

void VirtualCamera::Fields(FieldVisitor& f) {
    f("Follow", Follow);
    f("output", output);
    f("lensOrthographicSize", lensOrthographicSize);
    f("damping", damping);
    f("deadZone", deadZone);
    f("trackedObjectOffset", trackedObjectOffset);
    f("noiseAmplitude", noiseAmplitude);
    f("noiseFrequency", noiseFrequency);
    f("amplitudeGain", amplitudeGain);
    f("frequencyGain", frequencyGain);
}

Camera* VirtualCamera::OutputCamera() const { return output ? output.Get() : Camera::main(); }

void VirtualCamera::Start() { SnapToTarget(); }

// Follow must be set, since it is dereferenced here; LateUpdate checks it first.
Vec2 VirtualCamera::Desired(Vec2 from) const {
    Camera* cam = OutputCamera();
    Vec2 target = Follow->position().xy() + trackedObjectOffset;
    if (!cam) return target;
    Vec2 half{cam->orthographicSize * cam->aspect(), cam->orthographicSize};
    // The allowed distance to each side of the centre: a half-width of 8 and a dead zone of 0.05
    // give 0.8, so a target at 10 pulls a centre at 9 only to 9.2.
    Vec2 zone{deadZone.x * half.x * 2, deadZone.y * half.y * 2};
    Vec2 out = from;
    // Move only as far as needed to bring the target back inside the dead zone.
    if (target.x > from.x + zone.x)
        out.x = target.x - zone.x;
    else if (target.x < from.x - zone.x)
        out.x = target.x + zone.x;
    if (target.y > from.y + zone.y)
        out.y = target.y - zone.y;
    else if (target.y < from.y - zone.y)
        out.y = target.y + zone.y;
    return out;
}

void VirtualCamera::SnapToTarget() {
    Camera* cam = OutputCamera();
    if (!cam) return;
    if (lensOrthographicSize > 0) cam->orthographicSize = lensOrthographicSize;
    state = Follow ? Follow->position().xy() + trackedObjectOffset : cam->transform().position().xy();
    hasState = true;
    LateUpdate();
}

CameraConfiner2D* VirtualCamera::Confiner() {
    size_t count = gameObject().Components().size();
    uint64_t freed = ObjectsFreed();
    // A search that found nothing is kept as well, hence the separate known flag. IsDestroying
    // catches a confiner that is marked for destruction but not yet freed, which the counter would
    // not show.
    if (!confinerKnown || count != confinerComponents || freed != confinerFreed ||
        (confiner && confiner->IsDestroying())) {
        confiner = gameObject().GetComponent<CameraConfiner2D>();
        confinerComponents = count;
        confinerFreed = freed;
        confinerKnown = true;
    }
    return confiner;
}

void VirtualCamera::LateUpdate() {
    Camera* cam = OutputCamera();
    if (!cam) return;
    if (lensOrthographicSize > 0) cam->orthographicSize = lensOrthographicSize;
    if (!hasState) {
        // Without an earlier snap, the rig takes over from where the camera already stands.
        state = cam->transform().position().xy();
        hasState = true;
    }
    float dt = Time().DeltaTime();
    if (Follow) {
        Vec2 desired = Desired(state);
        auto approach = [dt](float from, float to, float seconds) {
            // Zero damping jumps even when no time passes; with damping, a zero time step holds
            // the view still.
            if (seconds <= 0 || dt <= 0) return seconds <= 0 ? to : from;
            // Frame-rate independent: the same share of the gap closes per second.
            return from + (to - from) * (1.0f - std::exp(-dt * 3.0f / seconds));
        };
        state = {approach(state.x, desired.x, damping.x), approach(state.y, desired.y, damping.y)};
    }
    Vec2 half{cam->orthographicSize * cam->aspect(), cam->orthographicSize};
    // The confined point is stored back, so the state does not run on beyond the bounds and the
    // view leaves an edge as soon as the target turns back.
    if (CameraConfiner2D* c = Confiner()) state = c->Confine(state, half);

    Vec2 shake{};
    // Adding up scaled time, instead of scaling the total, lets the frequency gain change without
    // a jump in the noise.
    noiseTime += static_cast<double>(dt) * noiseFrequency * frequencyGain;
    if (amplitudeGain != 0) {
        float t = static_cast<float>(noiseTime);
        shake = {Perlin(t, 0) * noiseAmplitude.x * amplitudeGain, Perlin(t, 1) * noiseAmplitude.y * amplitudeGain};
    }
    Vec3 p = cam->transform().position();
    cam->transform().SetPosition(Vec3{state.x, state.y, p.z});
    // Written even when there is no shake, which clears the offset of an earlier frame.
    cam->drawOffset = shake;
    transform().SetPosition(Vec3{state.x, state.y, transform().position().z});
}

}  // namespace Engine
