#pragma once
/// Draws one picture at its transform: tinted, flipped, sized by pixelsPerUnit or an explicit
/// size, placed by its pivot, optionally tiled over its size, and brightened towards white by
/// `highlight` (0..1).
#include <string>

#include "engine/render/Renderer2D.h"

namespace Engine {

enum class SpriteDrawMode { Simple = 0, Tiled = 1 };

class SpriteRenderer final : public Renderer2D {
public:
    /// A picture under data/ ("art/hold_round.png").
    std::string sprite;
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// Picture pixels per world unit, used when `size` is zero (and for the tile size when tiled).
    float pixelsPerUnit = 100;
    /// World size before the transform's scale; (0, 0) takes the picture's size.
    Vec2 size{0, 0};
    /// The point of the picture at the transform position: (0, 0) bottom left, (1, 1) top right.
    Vec2 pivot{0.5f, 0.5f};
    /// 0 draws the picture as it is, 1 all white.
    float highlight = 0;

    /// Size in world units before the transform's scale (zero while the picture is unknown).
    Vec2 LocalSize() const;
    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Prepare(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;

private:
    /// Draws, or with `prepare` only readies the pictures the same draw would copy.
    void Emit(RenderContext& ctx, bool prepare);
};

}  // namespace Engine
