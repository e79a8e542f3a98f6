#pragma once
/// A picture (or a plain colour when it has none) filling its rectangle: stretched, 9-sliced
/// with fixed borders, or partly filled (horizontally, vertically or radially, as loading
/// spinners and cooldown rings do).
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// Picture pixels kept unstretched at each side of a sliced image.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    void Fields(FieldVisitor& f);
};

class Image final : public Graphic {
public:
    /// A picture under data/ ("art/panel.png"); empty draws `color` flat.
    std::string sprite;
    ImageType type = ImageType::Simple;
    /// Simple and filled images: fit the picture inside the rectangle keeping its proportions.
    bool preserveAspect = false;
    SpriteBorder border;
    /// Sliced: picture pixels per canvas unit at the borders (2 draws the borders half as wide).
    float pixelsPerUnitMultiplier = 1;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Share shown, 0..1.
    float fillAmount = 1;
    /// Radial fills: clockwise on screen from the origin.
    bool fillClockwise = true;

    void Draw(const UIDrawContext& dc, const UINode& node) override;
    void Fields(FieldVisitor& f) override;

    /// The canvas-unit polygon fan (centre first) a radial fill of `amount` covers in `r`.
    static std::vector<Vec2> RadialFan(const Rect& r, int origin, bool clockwise, float amount);

private:
    void DrawSliced(const UIDrawContext& dc, const Rect& r, Vec2 scale, SDL_Texture* tex, int texW, int texH,
                    Rgba8 tint) const;
    void DrawFilled(const UIDrawContext& dc, const Rect& r, SDL_Texture* tex, int texW, int texH, Rgba8 tint) const;
};

}  // namespace Engine
