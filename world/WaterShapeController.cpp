#include "world/WaterShapeController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "world/WaterSpring.h"

namespace Vintrel {

namespace {
const Engine::Registrar<WaterShapeController> registrar("WaterShapeController");
constexpr float SurfacePointHeight = 0.1f;
constexpr float TangentScale = 0.33f;
}  // namespace

void WaterShapeController::Fields(Engine::FieldVisitor& f) {
    f("CorsnersCount", CorsnersCount);
    f("spriteShapeController", spriteShapeController);
    f("wavePointPref", wavePointPref);
    f("wavePoints", wavePoints);
    f("WavesCount", WavesCount);
    f("springStiffness", springStiffness);
    f("dampening", dampening);
    f("spread", spread);
    f("waterSounds", waterSounds);
    f("waterSource", waterSource);
    f("bubbleParticlesPool", bubbleParticlesPool);
}

void WaterShapeController::Start() {
    // The old spring points go one frame later, each by its own routine. These are started
    // before the build so that they run first in that frame: the new points then count only
    // living siblings for their index.
    if (Engine::GameObject* parent = wavePoints.Get())
        for (Engine::Transform* child : parent->transform().Children())
            StartRoutine(DestroyNextFrame(&child->gameObject()));
    StartRoutine(CreateWaves());
    PreparePoints();  // after the old points were listed: these are not theirs to remove
}

void WaterShapeController::PreparePoints() {
    DropPreparedPoints();
    const int W = std::max(0, WavesCount);
    springs.reserve(static_cast<size_t>(W) + 2);
    live.reserve(static_cast<size_t>(W) + 2);
    if (Engine::SpriteShapeRenderer* shape = spriteShapeController.Get())
        shape->spline.points.reserve(shape->spline.points.size() + static_cast<size_t>(W));
    Engine::GameObject* parent = wavePoints.Get();
    Engine::Scene* scene = parent ? parent->scene() : nullptr;
    if (!scene || !wavePointPref) return;
    preparedPoints.reserve(static_cast<size_t>(W) + 2);
    for (int i = 0; i < W + 2; ++i) {
        // Built as Instantiate builds it, but switched off before any of its lifecycle runs.
        Engine::GameObject* point = Engine::SceneLoader::BuildEntry(
            Engine::Json{{"template", wavePointPref.path}, {"active", false}}, *scene, &parent->transform());
        if (!point) {
            DropPreparedPoints();
            return;
        }
        preparedPoints.push_back(point);
    }
    preparedFrom = wavePointPref;
}

void WaterShapeController::DropPreparedPoints() {
    for (auto& p : preparedPoints)
        if (Engine::GameObject* go = p.Get(); go && !go->IsDestroying()) Engine::Destroy(go);
    preparedPoints.clear();
}

void WaterShapeController::OnDestroy() { DropPreparedPoints(); }

Engine::Routine WaterShapeController::DestroyNextFrame(Engine::Ref<Engine::GameObject> point) {
    co_await Engine::NextFrame();
    if (Engine::GameObject* go = point.Get()) Engine::Destroy(go);
}

Engine::Routine WaterShapeController::CreateWaves() {
    co_await Engine::NextFrame();  // the old spring points are gone after it
    SetWaves();
    co_await Engine::NextFrame();
}

void WaterShapeController::SetWaves() {
    Engine::SpriteShapeRenderer* shape = spriteShapeController.Get();
    if (!shape) return;
    Engine::Spline& spline = shape->spline;
    const int C = CorsnersCount, W = std::max(0, WavesCount);
    // A shape without its fixed points has no surface to build on.
    if (C < 2 || spline.GetPointCount() < 2 * C) return;
    while (spline.GetPointCount() > 2 * C) spline.RemovePointAt(C);

    Engine::Vec2 first = spline.GetPosition(1);
    float x2 = spline.GetPosition(2).x;
    for (int n = W; n >= 1; --n) {
        spline.InsertPointAt(C,
                             {first.x + (x2 - first.x) / static_cast<float>(W + 1) * static_cast<float>(n), first.y});
        spline.SetHeight(C, SurfacePointHeight);
        spline.SetCorner(C, false);
        spline.SetTangentMode(C, Engine::TangentMode::Continuous);
    }

    springs.clear();
    springs.reserve(static_cast<size_t>(W) + 2);
    live.reserve(static_cast<size_t>(W) + 2);
    Engine::GameObject* parent = wavePoints.Get();
    // The prepared points serve when all are there, asleep, under this parent, from this template.
    bool usePrepared = parent && wavePointPref && wavePointPref == preparedFrom &&
                       preparedPoints.size() == static_cast<size_t>(W) + 2;
    for (auto& p : preparedPoints) {
        Engine::GameObject* go = p.Get();
        usePrepared = usePrepared && go && !go->IsDestroying() && !go->activeSelf() &&
                      go->transform().parent() == &parent->transform();
    }
    if (!usePrepared) DropPreparedPoints();
    for (int i = 1; i <= W + 2; ++i) {
        Engine::Vec2 p = spline.GetPosition(i);
        Engine::Vec2 prev = i < 2 ? p : spline.GetPosition(i - 1);
        Engine::Vec2 next = i > W + 1 ? p : spline.GetPosition(i + 1);
        float scale = TangentScale * std::min((prev - p).Length(), (next - p).Length());
        Engine::Vec2 right, left;
        Engine::Spline::ContinuousTangents(p, prev, next, scale, right, left);
        spline.SetRightTangent(i, right);
        spline.SetLeftTangent(i, left);

        if (!parent || !wavePointPref) continue;
        Engine::GameObject* point = nullptr;
        if (usePrepared) {
            point = preparedPoints[static_cast<size_t>(i - 1)].Get();
            point->SetActive(true);
        } else {
            point = Engine::Instantiate(wavePointPref, &parent->transform());
        }
        WaterSpring* spring = point ? point->GetComponent<WaterSpring>() : nullptr;
        if (!spring) continue;
        point->transform().SetLocalPosition(Engine::Vec3(p, 0));
        spring->Init(shape);
        springs.emplace_back(spring);
    }
    preparedPoints.clear();
}

void WaterShapeController::FixedUpdate() {
    // The springs are looked up once a step: nothing below frees one.
    const size_t count = springs.size();
    live.resize(count);  // keeps its room after the first step
    // A calm surface (every spring at one rest height, still) stays as it is: a step would only
    // write the zero force it works out. Not with a factor that is not finite: times zero it stirs.
    bool calm = std::isfinite(springStiffness) && std::isfinite(dampening) && std::isfinite(spread);
    const WaterSpring* first = nullptr;
    for (size_t k = 0; k < count; ++k)
        if (WaterSpring* spring = live[k] = springs[k].Get()) {
            if (!first) first = spring;
            calm = calm && spring->AtRest(first->target_height);
        }
    if (calm) {
        for (WaterSpring* spring : live)
            if (spring)
                spring->force = -springStiffness * (spring->height - spring->target_height) -
                                dampening * spring->velocity;
        return;
    }
    for (size_t k = 0; k < count; ++k)
        if (WaterSpring* spring = live[k]) {
            spring->WaveSpringUpdate(springStiffness, dampening);
            spring->WavePointUpdate();
        }
    // One pass of spreading, from the heights stored above; only speeds change here.
    for (size_t k = 0; k < count; ++k) {
        WaterSpring* self = live[k];
        if (!self) continue;
        if (k > 0)
            if (WaterSpring* l = live[k - 1]) l->velocity += spread * (self->height - l->height);
        if (k + 1 < count)
            if (WaterSpring* r = live[k + 1]) r->velocity += spread * (self->height - r->height);
    }
}

void WaterShapeController::OnTriggerEnter2D(Engine::Collider2D& other) {
    for (auto& b : bubbleParticlesPool) {
        Engine::GameObject* bubble = b.Get();
        if (!bubble || bubble->activeSelf()) continue;
        bubble->SetActive(true);
        // Where the body meets the water: the point of its collider nearest the water's centre.
        Engine::Vec2 at = other.ClosestPoint(transform().position().xy());
        bubble->transform().SetPosition(Engine::Vec3(at, 0));
        bubble->transform().SetRotation(Engine::Random::Range(0.0f, 360.0f));
        break;
    }
    Engine::AudioSource* source = waterSource.Get();
    if (!source || source->isPlaying() || waterSounds.empty()) return;
    const Engine::AudioClipPtr& clip =
        waterSounds[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(waterSounds.size())))];
    source->SetPitch(Engine::Random::Range(0.9f, 1.1f));
    source->SetLoop(false);
    source->SetClip(clip);
    source->Play();
}

}  // namespace Vintrel
