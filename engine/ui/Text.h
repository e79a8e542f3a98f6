#pragma once
/// A text label in its rectangle: font, size in canvas units, colour, one of nine alignments,
/// wrapping at the rectangle's width, and an optional best fit that shrinks the size until the
/// text fits. Pictures are made at the size the text appears on screen, so labels stay crisp.
#include <string>

#include "engine/render/Fonts.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

/// `text` cut to at most `maxChars` characters (UTF-8 code points, never inside one), ending in
/// "…" when it was cut. Broken UTF-8 bytes count as one character each.
std::string TruncateText(const std::string& text, size_t maxChars);

class Text final : public Graphic {
public:
    Text();

    std::string text;
    FontFace font = FontFace::Sans;
    /// Canvas units.
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks lines at the rectangle's width ("\n" always breaks).
    bool wrap = true;
    /// Shrinks the size (down to minSize, up to maxSize) until the text fits the rectangle.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    /// Draws a text cursor after the last character (set by input fields; not saved).
    bool showCaret = false;

    /// The size used when drawing: fontSize, or the best fit for the rectangle.
    int EffectiveFontSize() const;
    /// Size of the text's box in canvas units at the size it is drawn.
    Vec2 PreferredSize() const;

    void Draw(const UIDrawContext& dc, const UINode& node) override;
    void Fields(FieldVisitor& f) override;

private:
    int BestFit(Vec2 box) const;
    // Best fit is measured once per text and box.
    mutable std::string fitText;
    mutable Vec2 fitBox{-1, -1};
    mutable int fitSize = 0;
    mutable int fitFor[3] = {0, 0, 0};
};

}  // namespace Engine
