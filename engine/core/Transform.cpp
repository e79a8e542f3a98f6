#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace Engine {

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // no cycles
    Vec3 worldPos = position();
    float worldRot = rotation();
    bool wasActive = gameObject().activeInHierarchy();
    if (parentTransform) std::erase(parentTransform->children, this);
    parentTransform = newParent;
    if (newParent) newParent->children.push_back(this);
    // Like the engines we learn from, a re-parented object moves into its parent's scene.
    Scene* from = gameObject().scene();
    Scene* to = newParent ? newParent->gameObject().scene() : nullptr;
    if (from && to && from != to) to->Adopt(*from, &gameObject());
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

void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    auto& s = parentTransform->children;
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parentTransform) SetSiblingIndex(static_cast<int>(parentTransform->children.size()));
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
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

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec3 s = lossyScale();
    Vec3 p = position();
    return p.xy() + Rotate({local.x * s.x, local.y * s.y}, rotation());
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    Vec3 s = lossyScale();
    Vec2 d = Rotate(world - position().xy(), -rotation());
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

Vec3 Transform::position() const {
    if (!parentTransform) return localPosition;
    Vec2 p = parentTransform->TransformPoint(localPosition.xy());
    return {p.x, p.y, parentTransform->position().z + localPosition.z};
}

void Transform::SetPosition(Vec3 world) {
    if (!parentTransform) {
        localPosition = world;
        return;
    }
    Vec2 l = parentTransform->InverseTransformPoint(world.xy());
    localPosition = {l.x, l.y, world.z - parentTransform->position().z};
}

float Transform::rotation() const {
    return parentTransform ? parentTransform->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = parentTransform ? worldDegrees - parentTransform->rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    if (!parentTransform) return localScale;
    Vec3 p = parentTransform->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

}  // namespace Engine
