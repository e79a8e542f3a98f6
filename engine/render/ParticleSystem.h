#pragma once
/// Small particle effects (dust, chalk puffs, bubbles, sparkles): particles are emitted over
/// time, over distance travelled and in bursts, fly with their start speed under scaled gravity
/// and fade and shrink over their life. Simulated in Update on the game clock with the engine's
/// random generator, so a seeded run repeats exactly.
#include <string>
#include <vector>

#include "engine/render/Curves.h"
#include "engine/render/Renderer2D.h"

namespace Engine {

enum class ParticleSpace { World = 0, Local = 1 };
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleShapeType { Point = 0, Circle = 1, Cone = 2 };

struct ParticleMain {
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    FloatRange startLifetime{1};
    FloatRange startSpeed{2};
    FloatRange startSize{0.2f};
    FloatRange startRotation{0};  // degrees
    Color startColor = Color::White();
    /// Share of world gravity (9.81 down) that pulls the particles.
    float gravityModifier = 0;
    int maxParticles = 200;
    ParticleSpace simulationSpace = ParticleSpace::World;
    /// What happens to the object once the system has stopped and its last particle died.
    ParticleStopAction stopAction = ParticleStopAction::None;
    void Fields(FieldVisitor& f);
};

struct ParticleBurst {
    float time = 0;
    int count = 10;
    void Fields(FieldVisitor& f);
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10;
    /// Particles per world unit the object travels, times the multiplier.
    float rateOverDistance = 0;
    float rateOverDistanceMultiplier = 1;
    std::vector<ParticleBurst> bursts;
    void Fields(FieldVisitor& f);
};

struct ParticleShape {
    ParticleShapeType shapeType = ParticleShapeType::Circle;
    float radius = 0.1f;
    /// Cone half-angle in degrees around the object's up direction.
    float angle = 25;
    void Fields(FieldVisitor& f);
};

struct ParticleColorOverLifetime {
    bool enabled = false;
    Gradient color;
    void Fields(FieldVisitor& f);
};

struct ParticleSizeOverLifetime {
    bool enabled = false;
    Curve size;
    void Fields(FieldVisitor& f);
};

class ParticleSystem final : public Renderer2D {
public:
    struct Particle {
        Vec2 position;  // world units, or local ones in local simulation space
        Vec2 velocity;
        float age = 0, lifetime = 1, size = 0.2f, rotation = 0;
        Color color = Color::White();
    };

    ParticleMain main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    /// Picture of one particle; a missing picture draws squares.
    std::string texture = "art/particle_dot.png";

    /// Starts (or restarts) emitting from time 0.
    void Play();
    /// Stops emitting; with `clear` the particles alive vanish too.
    void Stop(bool clear = false);
    void Clear() { particles.clear(); }
    /// Emits at once from the object's position through the shape.
    void Emit(int count);
    /// Emits at once from a world point (a burst where something happened).
    void EmitAt(Vec2 worldPoint, int count);
    /// Moves the system by `dt` seconds (Update does this with the clock's delta).
    void Simulate(float dt);

    bool isPlaying() const { return playing; }
    bool isEmitting() const { return emitting; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    /// Seconds into the current cycle.
    float time() const { return elapsed; }
    const std::vector<Particle>& Particles() const { return particles; }
    /// Particles the list has room for without growing.
    size_t ReservedParticles() const { return particles.capacity(); }

    void OnEnable() override;
    void Update() override;
    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Prepare(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;

private:
    void ReserveRoom();
    void Spawn(Vec2 origin);
    void FireBursts(float from, float to);
    /// Emission is over and the last particle gone: the stop action.
    void Stopped();
    Vec2 EmitterPosition() const;
    std::vector<Particle> particles;
    bool playing = false;
    bool emitting = false;
    float elapsed = 0;
    float timeCarry = 0;      // fractional particles owed by rateOverTime
    float distanceCarry = 0;  // fractional particles owed by rateOverDistance
    Vec2 lastPosition;
};

}  // namespace Engine
