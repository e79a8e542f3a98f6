#pragma once
/// Position, rotation (degrees about the depth axis) and scale, local to the parent.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform final : public Component {
public:
    /// The local values, read-only: code changes them through the setters, which tell this
    /// transform and its descendants that their world poses moved.
    const Vec3& localPosition = local.position;
    const float& localRotation = local.rotation;  // degrees
    const Vec3& localScale = local.scale;

    void SetLocalPosition(Vec3 value);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 value);
    /// Position and rotation at once (one walk of the descendants).
    void SetLocalPose(Vec3 position, float degrees);

    Transform* parent() const { return parentTransform; }
    /// Re-parents. With `worldPositionStays` the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const { return children.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& Children() const { return children; }
    /// Room for `count` children (a loader that knows how many it is about to add).
    void ReserveChildren(size_t count) { children.reserve(count); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Finds a descendant by a path of names ("Arm/Hand").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    Vec3 position() const;
    void SetPosition(Vec3 world);
    void SetPosition(Vec2 world) { SetPosition(Vec3(world, position().z)); }
    float rotation() const;  // world degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    Vec2 TransformDirection(Vec2 local) const { return Rotate(local, World().rotation); }
    Vec2 right() const { return TransformDirection({1, 0}); }
    Vec2 up() const { return TransformDirection({0, 1}); }

    /// The world pose, worked out once and kept until this transform's local values, its parent
    /// or an ancestor's local values change (the setters and re-parenting mark the subtree).
    struct WorldPose {
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
    };
    const WorldPose& World() const { return stale ? WorkOutWorld() : pose; }
    /// Moves whenever the world pose is worked out anew: a reader that kept the stamp of the pose
    /// it looked at knows the pose has not changed while the stamp stays.
    uint64_t WorldStamp() const {
        World();
        return stamp;
    }

private:
    friend class GameObject;
    const WorldPose& WorkOutWorld() const;
    /// This transform's world pose and its descendants' are out of date.
    void MarkMoved();

    struct Local {
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
    } local;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    // Stale implies every descendant is stale too, so marking stops at a stale transform.
    mutable bool stale = true;
    mutable uint64_t stamp = 0;
    mutable WorldPose pose;
};

}  // namespace Engine
