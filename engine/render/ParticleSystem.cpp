/*
 * Emits, moves and draws small particles. Update passes the clock's step to Simulate, which ages
 * and moves the living particles, removes the dead and then emits new ones through Spawn by
 * bursts, time and distance. Two flags steer this: emitting says that new particles are due, while
 * playing stays set until the last particle is gone and Stopped has run the stop action. Positions
 * are stored relative to the emitter in local space, so Draw and bounds add its position back.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/time/Clock.h"

namespace Engine {
namespace {
const Registrar<ParticleSystem> registrar("ParticleSystem");
constexpr float gravity = 9.81f;
}  // namespace

void ParticleMain::Fields(FieldVisitor& f) {
    f("duration", duration);
    f("looping", looping);
    f("playOnAwake", playOnAwake);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startRotation", startRotation);
    f("startColor", startColor);
    f("gravityModifier", gravityModifier);
    f("maxParticles", maxParticles);
    f("simulationSpace", simulationSpace);
    f("stopAction", stopAction);
}

void ParticleBurst::Fields(FieldVisitor& f) {
    f("time", time);
    f("count", count);
}

void ParticleEmission::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("rateOverTime", rateOverTime);
    f("rateOverDistance", rateOverDistance);
    f("rateOverDistanceMultiplier", rateOverDistanceMultiplier);
    f("bursts", bursts);
}

void ParticleShape::Fields(FieldVisitor& f) {
    f("shapeType", shapeType);
    f("radius", radius);
    f("angle", angle);
}

void ParticleColorOverLifetime::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("color", color);
}

void ParticleSizeOverLifetime::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("size", size);
}

void ParticleSystem::Fields(FieldVisitor& f) {
    Renderer2D::Fields(f);
    // Must be visited before the ReserveRoom call below, which takes its size from
    // main.maxParticles.
    f("main", main);
    f("emission", emission);
    f("shape", shape);
    f("colorOverLifetime", colorOverLifetime);
    f("sizeOverLifetime", sizeOverLifetime);
    f("texture", texture);
    // Systems on inactive objects (effects switched on in play) are read at the load: their
    // room is made then, not at their first emission.
    if (f.Reading()) ReserveRoom();
}

// Uses the same floor of 0 as the limit in Spawn; a negative number would become a huge size in
// the cast.
void ParticleSystem::ReserveRoom() { particles.reserve(static_cast<size_t>(std::max(main.maxParticles, 0))); }

Vec2 ParticleSystem::EmitterPosition() const { return transform().position().xy(); }

void ParticleSystem::OnEnable() {
    // Room for the most it may hold, so emitting in play never grows the list.
    ReserveRoom();
    // A system disabled while emitting goes on from here if playOnAwake is off. Without this, the
    // way moved meanwhile would count as distance travelled and leave a row of particles.
    lastPosition = EmitterPosition();
    if (main.playOnAwake) Play();
}

// Particles still alive from an earlier run are kept. The carries are reset so that fractions owed
// from that run are not emitted in this one.
void ParticleSystem::Play() {
    playing = true;
    emitting = true;
    elapsed = 0;
    timeCarry = 0;
    distanceCarry = 0;
    lastPosition = EmitterPosition();
}

// Leaves playing set, even with clear: the next Simulate that finds the list empty calls Stopped,
// and the stop action runs there.
void ParticleSystem::Stop(bool clear) {
    emitting = false;
    if (clear) particles.clear();
}

void ParticleSystem::Spawn(Vec2 origin) {
    // At the limit a new particle is dropped, not queued, and no living one is replaced.
    if (static_cast<int>(particles.size()) >= std::max(main.maxParticles, 0)) return;
    Particle p;
    Vec2 dir;
    Vec2 offset;
    switch (shape.shapeType) {
        case ParticleShapeType::Point: {
            float a = Random::Range(0.0f, 360.0f) * Deg2Rad;
            dir = {std::cos(a), std::sin(a)};
            break;
        }
        case ParticleShapeType::Circle: {
            float a = Random::Range(0.0f, 360.0f) * Deg2Rad;
            dir = {std::cos(a), std::sin(a)};
            // The square root spreads particles evenly over the disc. A random value of 0.25 lands
            // at half the radius, and the disc within half the radius holds a quarter of the area;
            // without the root they would crowd the centre.
            offset = dir * (shape.radius * std::sqrt(Random::Value()));
            break;
        }
        case ParticleShapeType::Cone: {
            // Angles count from the right-hand direction, so 90 is added to make an unrotated
            // object emit upwards.
            float up = transform().rotation() + 90;
            float a = (up + Random::Range(-shape.angle, shape.angle)) * Deg2Rad;
            dir = {std::cos(a), std::sin(a)};
            Vec2 side = transform().right();
            // The cone starts from a line across the object, twice the radius long, rather than
            // from one point.
            offset = side * Random::Range(-shape.radius, shape.radius);
            break;
        }
    }
    p.position = origin + offset;
    p.velocity = dir * main.startSpeed.Pick();
    // Draw divides the age by the lifetime, so it must stay above 0.
    p.lifetime = std::max(main.startLifetime.Pick(), 1e-3f);
    p.size = main.startSize.Pick();
    p.rotation = main.startRotation.Pick();
    p.color = main.startColor;
    // The origin comes in as a world point, from EmitAt too, and is made relative to the emitter
    // here.
    if (main.simulationSpace == ParticleSpace::Local) p.position = p.position - EmitterPosition();
    particles.push_back(p);
}

// Works without Play: Simulate keeps moving particles as long as there are some, but no stop
// action follows when they die.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(EmitterPosition());
}

void ParticleSystem::EmitAt(Vec2 worldPoint, int count) {
    for (int i = 0; i < count; ++i) Spawn(worldPoint);
}

// The start counts and the end does not, so a burst on the border of two steps fires once: at time
// 0.5 it is left out of 0.4 to 0.5 and fires in 0.5 to 0.6.
void ParticleSystem::FireBursts(float from, float to) {
    for (const ParticleBurst& b : emission.bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleSystem::Update() {
    // Most systems sit idle (Simulate would do nothing): they leave before the clock is read.
    if (!playing && particles.empty()) return;
    Simulate(Time().DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Most systems sit idle; where the emitter is only matters while it emits (Play sets it anew).
    if (!playing && particles.empty()) return;
    // Age and move what is alive first; new particles start at age 0.
    float fall = gravity * main.gravityModifier * dt;
    for (Particle& p : particles) {
        p.age += dt;
        // The speed changes before the move, so gravity already acts on this step's path.
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles in the same step.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing || !emitting) {
        // Emission has ended but the system still counts as playing: this is where the last
        // particle's death is noticed.
        if (playing && particles.empty()) Stopped();
        return;
    }
    Vec2 here = EmitterPosition();
    if (dt > 0) {
        float from = elapsed;
        elapsed += dt;
        if (emission.enabled) {
            float duration = std::max(main.duration, 1e-3f);
            if (elapsed >= duration) {
                // The small addition lets a burst set exactly at the duration fire at the end of
                // the cycle.
                FireBursts(from, duration + 1e-6f);
                if (main.looping) {
                    // The time left over starts the next cycle. With duration 1, a step of 0.3
                    // from 0.9 fires bursts from 0.9 to 1, wraps to 0.2 and fires those from 0 to
                    // 0.2.
                    elapsed = std::fmod(elapsed, duration);
                    FireBursts(0, elapsed);
                }
            } else {
                FireBursts(from, elapsed);
            }
            // Whole particles are emitted and the fraction is carried on, so low rates work at
            // short steps: 10 per second at 0.016 s adds 0.16 a step, and the seventh step reaches
            // 1.12, emits one and keeps 0.12.
            timeCarry += emission.rateOverTime * dt;
            int byTime = static_cast<int>(timeCarry);
            timeCarry -= static_cast<float>(byTime);
            Emit(byTime);

            float travelled = Vec2::Distance(here, lastPosition);
            distanceCarry += travelled * emission.rateOverDistance * emission.rateOverDistanceMultiplier;
            int byDistance = static_cast<int>(distanceCarry);
            distanceCarry -= static_cast<float>(byDistance);
            // Spread along the path so fast movers leave an even line.
            for (int i = 0; i < byDistance; ++i) {
                // Runs from just past the old position to the new one: four particles sit at 0.25,
                // 0.5, 0.75 and 1 of the way.
                float t = static_cast<float>(i + 1) / static_cast<float>(byDistance);
                Spawn(lastPosition + (here - lastPosition) * t);
            }
        }
        // Comes after the emission above, so the step that reaches the duration still emits its
        // share.
        if (!main.looping && elapsed >= main.duration) emitting = false;
    }
    // Updated even while emission is disabled, so switching it on later does not emit for the way
    // moved before.
    lastPosition = here;
    if (!emitting && particles.empty()) Stopped();
}

// Clears playing first, so the stop action runs once per Play. Both calls in Simulate are the last
// thing it does, so nothing there uses the object after it is disabled or destroyed.
void ParticleSystem::Stopped() {
    playing = false;
    if (main.stopAction == ParticleStopAction::Disable)
        gameObject().SetActive(false);
    else if (main.stopAction == ParticleStopAction::Destroy)
        Engine::Destroy(&gameObject());
}

Bounds ParticleSystem::bounds() const {
    // Bounds::Enclosing of the emitter and the particles, without a list of them.
    Vec2 emitter = EmitterPosition();
    Vec2 base = main.simulationSpace == ParticleSpace::Local ? emitter : Vec2{};
    // Starts from the emitter, so a system without particles has bounds of no size at its own
    // position. Particle sizes are not added.
    Vec2 lo = emitter, hi = emitter;
    for (const Particle& p : particles) {
        Vec2 at = base + p.position;
        lo = {std::min(lo.x, at.x), std::min(lo.y, at.y)};
        hi = {std::max(hi.x, at.x), std::max(hi.y, at.y)};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// Makes the same texture request as Draw, ahead of it.
void ParticleSystem::Prepare(RenderContext& ctx) { ctx.Textures().Get(texture); }

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles.empty()) return;
    const Texture* tex = ctx.Textures().Get(texture);
    Vec2 base = main.simulationSpace == ParticleSpace::Local ? EmitterPosition() : Vec2{};
    Vec2 ppu = ctx.PixelsPerUnit();
    for (const Particle& p : particles) {
        // Share of the life that has passed, 0 at birth and 1 at death; it is the input to the
        // size curve and the colour gradient.
        float life = Clamp01(p.age / p.lifetime);
        float size = p.size * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(life) : 1.0f);
        // The start colour, the renderer's colour and, if enabled, the gradient are multiplied, so
        // each can only darken or fade what the others leave when its values lie in 0..1.
        Color c = Multiply(p.color, color);
        if (colorOverLifetime.enabled) c = Multiply(c, colorOverLifetime.color.Evaluate(life));
        Rgba8 tint = ToRgba8(c);
        float w = size * ppu.x, h = size * ppu.y;
        // Fully transparent particles and those under a fifth of a pixel wide would not show, so
        // their draw calls are saved.
        if (tint.a == 0 || w < 0.2f) continue;
        Vec2 at = ctx.WorldToPixel(base + p.position);
        // The particle's position is the middle of its rectangle, hence half the size is taken
        // off. Squares drawn without a picture are not rotated.
        PixelRect dst{at.x - w * 0.5f, at.y - h * 0.5f, w, h};
        if (tex)
            ctx.DrawTexture(tex->sdl, nullptr, dst, -p.rotation, {w * 0.5f, h * 0.5f}, false, false, tint);
        else
            ctx.FillRect(dst, tint);
    }
}

}  // namespace Engine
