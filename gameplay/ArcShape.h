#pragma once
/// A ring drawn as an arc from the top, clockwise, up to `endAngle` degrees (360 is the full ring):
/// the countdown ring around a star.
#include "engine/render/Renderer2D.h"

namespace Vintrel {

class ArcShape : public Engine::Renderer2D {
public:
    float radius = 0.5f;
    float width = 0.06f;
    /// Degrees of the ring shown, 0 to 360.
    float endAngle = 360;
    Engine::Color lineColor = Engine::Color::White();

    /// The ring's points in world units (none when endAngle is 0).
    std::vector<Engine::Vec2> WorldPoints() const;
    void WorldPoints(std::vector<Engine::Vec2>& out) const;  ///< into `out`, emptied first
    Engine::Bounds bounds() const override;
    void Draw(Engine::RenderContext& ctx) override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
