/*
 * Draws a label and, when asked, a caret after it, choosing the font size through BestFit when
 * bestFit is on. Sizes are chosen and measured in canvas units, while Draw converts them to output
 * pixels before asking for the picture. BestFit remembers its last answer, because drawing and
 * measuring both ask for it repeatedly. TruncateText stands apart as a helper for shortening
 * strings.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextCache.h"

namespace Engine {
namespace {
const Registrar<Text> registrar("Text");

TextAlign LineAlign(TextAnchor a) {
    // The anchors are numbered in rows of three, so the remainder is the column: MiddleRight is 5,
    // and 5 % 3 = 2 gives Right.
    switch (static_cast<int>(a) % 3) {
        case 1:
            return TextAlign::Center;
        case 2:
            return TextAlign::Right;
        default:
            return TextAlign::Left;
    }
}
}  // namespace

std::string TruncateText(const std::string& text, size_t maxChars) {
    if (text.size() <= maxChars) return text;  // bytes bound characters
    size_t chars = 0, at = 0, cut = 0;
    while (at < text.size()) {
        // Remembers where the last allowed character starts, since the ellipsis takes its place:
        // "abcdef" limited to 4 becomes "abc…".
        if (chars == (maxChars > 0 ? maxChars - 1 : 0)) cut = at;
        unsigned char c = static_cast<unsigned char>(text[at]);
        // The leading bits of the first byte give the sequence length. If a following byte is
        // missing or is not a continuation byte, the loop below falls back to one byte.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        for (size_t k = 1; k < len; ++k)
            if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) len = 1;
        at += len;
        // The cut happens only when one character too many is found, so text of exactly maxChars
        // characters is returned whole. A limit of 1 leaves just the ellipsis, and 0 an empty
        // string.
        if (++chars > maxChars) return maxChars == 0 ? std::string() : text.substr(0, cut) + "\u2026";
    }
    return text;
}

Text::Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

int Text::BestFit(Vec2 box) const {
    // Keeps lo at 1 or more and no greater than hi, even when minSize exceeds maxSize: 40 and 10
    // give 10 for both. As fitFor starts at zeros, the first call cannot match the stored key.
    int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(lo, maxSize);
    int key[3] = {lo, hi, static_cast<int>(font)};
    if (fitText == text && fitBox == box && std::equal(key, key + 3, fitFor)) return fitSize;
    auto fits = [&](int size) {
        TextStyle style;
        style.face = font;
        style.pixelSize = size;
        style.wrapWidth = wrap ? std::max(1, static_cast<int>(box.x)) : 0;
        Vec2 m = TextCache::Measure(text, style);
        return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
    };
    // Stays at the smallest size when nothing fits, so the text may then overflow its box.
    int best = lo;
    // A binary search that relies on smaller sizes fitting whenever a larger one does. For 10 to
    // 40 it measures at most five sizes, starting with 25.
    while (lo <= hi) {  // the largest size that fits
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    fitText = text;
    fitBox = box;
    std::copy(key, key + 3, fitFor);
    fitSize = best;
    return best;
}

int Text::EffectiveFontSize() const {
    if (!bestFit) return fontSize;
    return BestFit(RectTransform::PlacementOf(gameObject()).local.size());
}

Vec2 Text::PreferredSize() const {
    Vec2 box = RectTransform::PlacementOf(gameObject()).local.size();
    TextStyle style;
    style.face = font;
    style.pixelSize = bestFit ? BestFit(box) : fontSize;
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(box.x)) : 0;
    style.align = LineAlign(alignment);
    return TextCache::Measure(text, style);
}

void Text::Draw(const UIDrawContext& dc, const UINode& node) {
    Color c = DrawColor(node);
    // The absolute value keeps a mirrored label drawable. Labels scaled to almost nothing are
    // skipped below.
    float scale = std::fabs(node.placement.scale.y);
    if (c.a <= 0 || scale < 1e-3f) return;
    Vec2 box = node.placement.local.size();
    int size = bestFit ? BestFit(box) : fontSize;
    // Rasterised at the unscaled on-screen size; transform scales (a panel popping in) stretch
    // the picture instead of making a new one every frame.
    TextStyle style;
    style.face = font;
    // A size of 40 at half an output pixel per unit is rasterised at 20 pixels, and never below 1.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * dc.unitToOutput.y)));
    style.color = c;
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(box.x * dc.unitToOutput.x))) : 0;
    style.align = LineAlign(alignment);
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    // The same fraction is used for the box and the picture: LowerCenter is 7, so column 1 and row
    // 2 give (0.5, 1), and the picture's bottom centre lands on the box's bottom centre.
    Vec2 anchor{0.5f * static_cast<float>(column), 0.5f * static_cast<float>(row)};
    PixelRect out = dc.ToOutput(node.placement.CanvasRect());
    Vec2 at{out.x + out.w * anchor.x, out.y + out.h * anchor.y};
    if (!text.empty()) DrawText(dc.ctx, text, style, at, anchor, 0, scale);
    if (!showCaret) return;
    // Empty text has no picture to measure, so the caret gets a height derived from the font size
    // and stands at the anchor point.
    float w = 0, h = static_cast<float>(style.pixelSize) * 1.15f * scale;
    if (const TextImage* img = text.empty() ? nullptr : dc.ctx.Texts().Get(text, style)) {
        w = static_cast<float>(img->width) * scale;
        h = static_cast<float>(img->height) * scale;
    }
    float thick = std::max(1.0f, std::round(2 * dc.unitToOutput.x));
    // The picture's left edge is at.x - anchor.x * w, and adding w gives its right edge: at 100,
    // centred and 40 wide, the caret stands at 120.
    dc.ctx.FillRect({at.x - anchor.x * w + w, at.y - anchor.y * h, thick, h}, ToRgba8(c));
}

// Changes to the text, font or size limits need no further call, because BestFit compares them
// with its stored key the next time it runs.
void Text::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("wrap", wrap);
    f("bestFit", bestFit);
    f("minSize", minSize);
    f("maxSize", maxSize);
}

}  // namespace Engine
