#pragma once
/// A ribbon left behind a moving object: a point is dropped whenever the object has moved
/// minVertexDistance, and each point lives `time` seconds of game time. Width and colour run from
/// the head (start) to the oldest point (end). A negative time clears the trail at once.
#include <vector>

#include "engine/render/Renderer2D.h"

namespace Engine {

class TrailRenderer final : public Renderer2D {
public:
    /// Lifetime of a point, seconds of game time; negative clears.
    float time = 0.5f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    float startWidth = 0.2f;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};

    /// Drops every point.
    void Clear();
    /// Points kept (the moving head is not counted).
    int positionCount() const { return static_cast<int>(points.size()); }
    Vec2 GetPosition(int index) const;
    /// Points the list has room for without growing.
    size_t ReservedPoints() const { return points.capacity(); }
    /// The room made for a trail: `time` seconds of points at this many frames a second.
    static constexpr double ReservedFramesPerSecond = 240;
    static constexpr double MaxReservedPoints = 4096;

    void OnEnable() override;
    void LateUpdate() override;
    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;

private:
    struct Point {
        Vec2 position;
        double born;
    };
    void DropExpired(double now);
    void ReserveRoom();
    std::vector<Point> points;  // oldest first
};

}  // namespace Engine
