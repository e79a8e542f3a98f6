#pragma once
/// A shape drawn along a spline in the object's local space (water, rock outlines, hanging
/// decor). A closed spline is filled with a colour or a tiled picture and edged with a stroke;
/// an open spline draws only its edge.
#include <string>
#include <vector>

#include "engine/render/Renderer2D.h"
#include "engine/render/Spline.h"

namespace Engine {

class SpriteShapeRenderer final : public Renderer2D {
public:
    Spline spline;
    Color fillColor{0.85f, 0.55f, 0.37f, 1};
    /// Picture tiled over the fill (world-aligned to the object); "" fills with fillColor only.
    std::string fillTexture;
    float fillPixelsPerUnit = 100;
    Color edgeColor{0.17f, 0.11f, 0.10f, 1};
    /// Edge width in world units (times each point's height); 0 draws no edge.
    float edgeWidth = 0.05f;
    /// Steps per curved segment.
    int splineDetail = 16;
    /// Gives continuous points smooth tangents from their neighbours instead of their own.
    bool autoTangents = false;

    /// The outline in local units, as drawn.
    const std::vector<Vec2>& Outline();
    /// Triangles of the fill (index triples into Outline()).
    const std::vector<int>& FillTriangles();

    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;

private:
    void Refresh();
    // Built from `cachedSpline`; rebuilt whenever the spline or its settings change.
    Spline cachedSpline;
    int cachedDetail = -1;
    bool cachedAuto = false;
    std::string cachedTexture;
    float cachedPpu = 0;
    Vec2 cachedTile;
    std::vector<Vec2> outline;
    std::vector<float> heights;
    std::vector<int> triangles;
    std::vector<Vec2> tiledPoints, tiledUv;
};

}  // namespace Engine
