#pragma once
/// Position, rotation (degrees about the depth axis) and scale, local to the parent.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform final : public Component {
public:
    Vec3 localPosition{};
    float localRotation = 0;  // degrees
    Vec3 localScale{1, 1, 1};

    Transform* parent() const { return parentTransform; }
    /// Re-parents. With `worldPositionStays` the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const { return children.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& Children() const { return children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Finds a descendant by a path of names ("Arm/Hand").
    Transform* Find(const std::string& path) const;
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

    /// The world pose, worked out once and kept until this transform's local values or an
    /// ancestor's change (the local fields are public, so the check compares them).
    struct WorldPose {
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
    };
    const WorldPose& World() const;

private:
    friend class GameObject;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    struct Cache {
        Vec3 localPosition{};
        float localRotation = 0;
        Vec3 localScale{};
        const Transform* parent = nullptr;
        unsigned long long parentStamp = 0;
        unsigned long long stamp = 0;  // 0: never worked out
        WorldPose pose;
    };
    mutable Cache cache;
};

}  // namespace Engine
