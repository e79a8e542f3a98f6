/*
 * Stores each transform's pose relative to its parent and derives the world pose on demand. A
 * setter that changes a local value marks the subtree stale, and the next World() call recomputes
 * the pose from the parent's and caches it. World setters convert into the parent's space and then
 * go through the local ones. SetParent also keeps the scene, the active state and pending
 * destruction in step with the new parent.
 */
#include "engine/core/Transform.h"

#include <string_view>

#include <algorithm>
#include <cstring>

#include "engine/core/Changes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace Engine {
namespace {
// Goes up with each actual change of parent, so a reader that kept the last value can tell whether
// any parent link has changed since.
uint64_t hierarchyVersion = 0;
}  // namespace

uint64_t HierarchyVersion() { return hierarchyVersion; }

// A null parent makes this a root. The same parent, itself or one of its own descendants is
// refused before anything changes.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // no cycles
    ++hierarchyVersion;
    // Read before the links change, since afterwards World() would answer for the new parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    bool wasActive = gameObject().activeInHierarchy();
    if (parentTransform) std::erase(parentTransform->children, this);
    parentTransform = newParent;
    if (newParent) newParent->children.push_back(this);
    stale = false;  // a new parent: the whole subtree is worked out again
    // Also needed when the new parent is stale: a fresh child below it would break the rule that
    // lets MarkMoved stop early.
    MarkMoved();
    gameObject().ForgetActive();
    // Like the engines we learn from, a re-parented object moves into its parent's scene.
    Scene* from = gameObject().scene();
    Scene* to = newParent ? newParent->gameObject().scene() : nullptr;
    if (from && to && from != to) to->Adopt(*from, &gameObject());
    // Only position and rotation are restored. The local scale stays as it is, so the world scale
    // follows the new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    if (wasActive != gameObject().activeInHierarchy()) gameObject().RefreshLifecycle();
    // The parent is freed at the end of the frame; a child hooked on now goes with it.
    if (newParent && newParent->gameObject().IsDestroying()) Scenes().Destroy(&gameObject());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    auto& s = parentTransform->children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index is the final position, counted with this transform taken out: moving A to 2 in [A, B,
// C] leaves [B, C], then gives [B, C, A]. Out-of-range values are clamped to the ends.
void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    auto& s = parentTransform->children;
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // One past the last valid index once this transform is removed; the clamp brings it back.
    if (parentTransform) SetSiblingIndex(static_cast<int>(parentTransform->children.size()));
}

// For "Arm/Hand" the first round finds the child Arm and the second looks for Hand below it. Empty
// parts are skipped, so "/Arm/" equals "Arm" and an empty path returns this transform. Only the
// first living child of a name is followed: a Hand under a second Arm is not found.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        // A view, not a copy: references are resolved by path hundreds of times a load.
        std::string_view part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (Transform* c : at->children)
                if (c->gameObject().name == part && !c->gameObject().IsDestroying()) {
                    next = c;
                    break;
                }
            at = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

// A transform counts as its own child here, and a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

namespace {
// Shared by all transforms, so each recomputation gets a number of its own. The first is 1, which
// leaves 0 for a pose not worked out yet.
uint64_t lastStamp = 0;

template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;  // bit for bit: -0 and NaN count as changes
}
}  // namespace

// May stop at a stale transform because everything below it is stale already, so repeated moves
// between two reads cost one walk.
void Transform::MarkMoved() {
    if (stale) return;
    stale = true;
    for (Transform* c : children) c->MarkMoved();
}

void Transform::SetLocalPosition(Vec3 value) {
    if (Same(value, local.position)) return;
    local.position = value;
    MarkMoved();
}

void Transform::SetLocalRotation(float degrees) {
    if (Same(degrees, local.rotation)) return;
    local.rotation = degrees;
    MarkMoved();
}

void Transform::SetLocalScale(Vec3 value) {
    if (Same(value, local.scale)) return;
    local.scale = value;
    MarkMoved();
}

void Transform::SetLocalPose(Vec3 position, float degrees) {
    if (Same(position, local.position) && Same(degrees, local.rotation)) return;
    local.position = position;
    local.rotation = degrees;
    MarkMoved();
}

// Asking the parent through World() first brings every stale ancestor up to date. With an
// unrotated parent at (10, 5) and scale 2, local (1, 3) scales to (2, 6) and lands at (12, 11).
// Depth is added without scaling, and rotations add up without wrapping: 270 + 180 stays 450.
const Transform::WorldPose& Transform::WorkOutWorld() const {
    // The same arithmetic as composing the parent's pose each time, so results do not move.
    if (!parentTransform) {
        pose = {local.position, local.rotation, local.scale};
    } else {
        const WorldPose& p = parentTransform->World();
        Vec2 at = p.position.xy() + Rotate({local.position.x * p.scale.x, local.position.y * p.scale.y}, p.rotation);
        pose.position = {at.x, at.y, p.position.z + local.position.z};
        pose.rotation = p.rotation + local.rotation;
        pose.scale = {p.scale.x * local.scale.x, p.scale.y * local.scale.y, p.scale.z * local.scale.z};
    }
    stamp = ++lastStamp;
    stale = false;
    return pose;
}

// The parameter hides the member `local`; the point is relative to this transform, not to its
// parent.
Vec2 Transform::TransformPoint(Vec2 local) const {
    const WorldPose& w = World();
    return w.position.xy() + Rotate({local.x * w.scale.x, local.y * w.scale.y}, w.rotation);
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. An axis with scale 0
// cannot be inverted and yields 0 instead of dividing.
Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    const WorldPose& w = World();
    Vec3 s = w.scale;
    Vec2 d = Rotate(world - w.position.xy(), -w.rotation);
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

Vec3 Transform::position() const { return World().position; }

void Transform::SetPosition(Vec3 world) {
    if (!parentTransform) {
        SetLocalPosition(world);
        return;
    }
    Vec2 l = parentTransform->InverseTransformPoint(world.xy());
    // Depth is a plain difference because WorkOutWorld adds it unscaled: world 7 under a parent at
    // 5 gives 2.
    SetLocalPosition({l.x, l.y, world.z - parentTransform->World().position.z});
}

float Transform::rotation() const { return World().rotation; }

void Transform::SetRotation(float worldDegrees) {
    SetLocalRotation(parentTransform ? worldDegrees - parentTransform->World().rotation : worldDegrees);
}

Vec3 Transform::lossyScale() const { return World().scale; }

}  // namespace Engine
