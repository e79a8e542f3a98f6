#pragma once
/// Text in the world (signs, floating numbers): centred vertically on its transform, aligned
/// left, centre or right of it, wrapped at a width in world units. Rasterised at the size it
/// appears on screen, so it stays sharp at any camera size.
#include <string>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/TextCache.h"

namespace Engine {

class TextRenderer final : public Renderer2D {
public:
    std::string text;
    /// Height of a line in world units.
    float fontSize = 0.5f;
    FontFace font = FontFace::SansBold;
    TextAlign alignment = TextAlign::Center;
    /// World units; 0 wraps only at "\n".
    float wrapWidth = 0;

    /// The style used at `pixelsPerUnit` screen pixels per world unit.
    TextStyle StyleAt(float pixelsPerUnit) const;
    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine
