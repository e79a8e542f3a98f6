/*
 * Records what an engine run does to its bodies between physics steps, then repeats it on a bare
 * Box2D world. Pushes gather in one list until BeforeStep files it under the coming step; the
 * first step also fixes the body numbering that poses and pushes share. StepReplay pairs those
 * numbers with another world's bodies, and its caller alternates Apply with a world step. A
 * recording must exist before the scene loads to catch early pushes, and must outlive its replay,
 * which keeps a reference.
 */
#include "PhysicsReplay.h"

#include <algorithm>
#include <limits>

namespace BenchSupport {

using Engine::BodyPush;

StepRecording::StepRecording() { Engine::SetRecorder(this); }

StepRecording::~StepRecording() {
    // Finish may have emptied the slot already, or another recorder may hold it; only this
    // object's own registration is removed.
    if (Engine::Recorder() == this) Engine::SetRecorder(nullptr);
}

// Compares addresses without reading the body. The result also indexes start and end, which follow
// the order of seen.
int StepRecording::IndexOf(const b2Body* body) const {
    auto it = std::find(seen.begin(), seen.end(), body);
    return it == seen.end() ? -1 : static_cast<int>(it - seen.begin());
}

void StepRecording::Push(const BodyPush& push) { current.push_back({IndexOf(push.body), push}); }

void StepRecording::BeforeStep(const b2World& world) {
    if (steps.empty()) {
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            seen.push_back(b);
            start.push_back({b->GetType(), b->GetPosition(), b->GetAngle()});
        }
        // Pushes made before the first step were recorded before their bodies were known.
        for (Op& op : current) op.body = IndexOf(op.push.body);
    }
    // Adds 1 for each push on a body that was not in the world at the first step.
    for (const Op& op : current) unmatched += op.body < 0;

    steps.push_back(std::move(current));
    // A moved-from vector has no promised contents, so it is emptied before the next step's
    // pushes.
    current.clear();
}

void StepRecording::Finish(const b2World& world) {
    // Bodies gone by the end keep their starting pose, so end stays as long as start.
    end = start;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (int i = IndexOf(b); i >= 0) end[static_cast<size_t>(i)] = {b->GetType(), b->GetPosition(), b->GetAngle()};
    Engine::SetRecorder(nullptr);
}

StepReplay::StepReplay(const StepRecording& rec, b2World& world) : recording(rec) {
    std::vector<b2Body*> free;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) free.push_back(b);
    for (const StepRecording::Pose& p : rec.start) {
        auto best = free.end();
        float bestD = std::numeric_limits<float>::max();
        for (auto it = free.begin(); it != free.end(); ++it) {
            if ((*it)->GetType() != p.type) continue;
            // Squared distance plus angle: 0.005 m and 0.00005 rad off give 0.000025 + 0.00005 =
            // 0.000075, within the 1e-4 limit below; 0.02 m off gives 0.0004, no match.
            float d = (((*it)->GetPosition() - p.position).LengthSquared()) + std::abs((*it)->GetAngle() - p.angle);
            if (d < bestD) bestD = d, best = it;
        }
        if (best == free.end() || bestD > 1e-4f) {
            // The null slot keeps later bodies at their recorded numbers; Apply and Drift skip it.
            bodies.push_back(nullptr);
            ++unmappedBodies;
            continue;
        }
        bodies.push_back(*best);
        // A taken body leaves the list, so two recorded bodies with equal poses get different
        // twins.
        free.erase(best);
    }
    unmatched = rec.unmatched;
    for (b2Body* b : free) extraBodies += b->GetType() != b2_staticBody;
}

// Call before the world's own step. Recorded order matters: a velocity set after an impulse
// replaces its effect.
void StepReplay::Apply(size_t k) {
    if (k >= recording.steps.size()) return;
    for (const StepRecording::Op& op : recording.steps[k]) {
        b2Body* b = op.body >= 0 ? bodies[static_cast<size_t>(op.body)] : nullptr;
        if (!b) continue;
        const BodyPush& p = op.push;
        switch (p.kind) {
            case BodyPush::Kind::Force:
                b->ApplyForceToCenter({p.x, p.y}, true);
                break;
            case BodyPush::Kind::ForceAt:
                b->ApplyForce({p.x, p.y}, {p.px, p.py}, true);
                break;
            case BodyPush::Kind::Torque:
                b->ApplyTorque(p.x, true);
                break;
            case BodyPush::Kind::Impulse:
                b->ApplyLinearImpulseToCenter({p.x, p.y}, true);
                break;
            case BodyPush::Kind::ImpulseAt:
                b->ApplyLinearImpulse({p.x, p.y}, {p.px, p.py}, true);
                break;
            case BodyPush::Kind::AngularImpulse:
                b->ApplyAngularImpulse(p.x, true);
                break;
            case BodyPush::Kind::Velocity:
                b->SetLinearVelocity({p.x, p.y});
                break;
            case BodyPush::Kind::AngularVelocity:
                b->SetAngularVelocity(p.x);
                break;
            case BodyPush::Kind::Pose:
                // A pose carries its angle in px.
                b->SetTransform({p.x, p.y}, p.px);
                break;
            case BodyPush::Kind::Awake:
                b->SetAwake(p.x != 0);
                break;
            case BodyPush::Kind::GravityScale:
                b->SetGravityScale(p.x);
                // Box2D does not wake a sleeping body when its gravity scale changes.
                b->SetAwake(true);
                break;
            case BodyPush::Kind::LinearDamping:
                b->SetLinearDamping(p.x);
                break;
            case BodyPush::Kind::AngularDamping:
                b->SetAngularDamping(p.x);
                break;
        }
    }
}

// Compares positions only, so a body that merely turned differently adds nothing.
float StepReplay::Drift() const {
    float worst = 0;
    for (size_t i = 0; i < bodies.size() && i < recording.end.size(); ++i)
        if (bodies[i]) worst = std::max(worst, (bodies[i]->GetPosition() - recording.end[i].position).Length());
    return worst;
}

void StepReplay::Report(benchmark::State& state) const {
    size_t n = 0;
    for (const auto& s : recording.steps) n += s.size();
    state.counters["pushes"] = benchmark::Counter(static_cast<double>(n) / static_cast<double>(recording.steps.size()));
    state.counters["unmatched"] = static_cast<double>(unmatched);
    state.counters["unmapped"] = unmappedBodies + extraBodies;
    state.counters["drift_m"] = Drift();
}

PhysicsTimer::PhysicsTimer() {
    Engine::Loop().AddSystem(&before);
    Engine::Loop().AddSystem(&after);
}

PhysicsTimer::~PhysicsTimer() {
    Engine::Loop().RemoveSystem(&before);
    Engine::Loop().RemoveSystem(&after);
}

// The first probe stamps the time and the second adds the span since, so seconds sums all steps
// until Clear.
void PhysicsTimer::Probe::PhysicsStep(float) {
    auto now = std::chrono::steady_clock::now();
    if (start)
        timer.began = now;
    else
        timer.seconds += std::chrono::duration<double>(now - timer.began).count();
}

// kAvgIterations divides by the iteration count: 0.6 s of physics in 0.9 s over 3000 iterations
// reports 0.0002 and 0.0001.
void ReportFrameSplit(benchmark::State& state, double physicsSeconds, double totalSeconds, uint64_t allocations) {
    using benchmark::Counter;
    state.counters["physics"] = Counter(physicsSeconds, Counter::kAvgIterations);
    state.counters["frame"] = Counter(totalSeconds - physicsSeconds, Counter::kAvgIterations);
    state.counters["allocs"] = Counter(static_cast<double>(allocations), Counter::kAvgIterations);
}

}  // namespace BenchSupport
