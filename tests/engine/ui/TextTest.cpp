/*
 * Checks text drawing by reading pixels back from rendered frames, and text sizing by comparing
 * measured sizes. The fixture puts a white label on a black background, so a bright pixel means
 * text. Alignment and raster size are judged from drawn frames; best fit and wrapping use the
 * label's computed sizes without drawing one. The last two tests need no fixture and call the
 * truncation and measuring functions directly.
 */
#include <gtest/gtest.h>

#include "engine/render/TextCache.h"
#include "engine/ui/Text.h"
#include "support/RenderFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class UITextTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        NewScene();
        AddCamera(5, {}, Color::Black());
        ui = std::make_unique<UIBuilder>(*Scenes().GetActiveScene());
        // 600 x 200 units: 300 x 100 pixels from (120, 430).
        GameObject* box = ui->Element("Label", {0, 0}, {600, 200});
        label = box->AddComponent<Text>();
        label->text = "Hello";
        label->color = Color::White();
        label->fontSize = 60;
    }
    void TearDown() override {
        ui.reset();
        RenderFixture::TearDown();
    }
    /// Bright pixels in a window-pixel box, sampled every second pixel.
    int Lit(int x0, int y0, int x1, int y1) {
        // Stepping by two in both directions visits about a quarter of the pixels, so the result
        // is a sample count, not an area. The right and bottom limits are exclusive.
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2)
                if (Pixel(x, y).r > 128) ++n;
        return n;
    }
    std::unique_ptr<UIBuilder> ui;
    Text* label = nullptr;
};

TEST_F(UITextTest, TheAlignmentPlacesTheTextInItsRectangle) {
    struct Case {
        TextAnchor alignment;
        bool left, right, top, bottom;  // where lit pixels may be
    };
    // The flags refer to strips along the box's edges, 80 pixels wide at the sides and 30 high at
    // top and bottom. Centred text must leave all four dark, and cornered text may light only the
    // two it touches.
    for (Case c : {Case{TextAnchor::UpperLeft, true, false, true, false},
                   Case{TextAnchor::MiddleCenter, false, false, false, false},
                   Case{TextAnchor::LowerRight, false, true, false, true}}) {
        label->alignment = c.alignment;
        DrawFrame();
        int total = Lit(120, 430, 420, 530);
        EXPECT_GT(total, 20) << static_cast<int>(c.alignment);
        EXPECT_EQ(Lit(0, 0, 540, 430) + Lit(0, 530, 540, 960), 0);  // nothing outside the rectangle
        EXPECT_EQ(Lit(120, 430, 200, 530) > 0, c.left) << static_cast<int>(c.alignment);
        EXPECT_EQ(Lit(340, 430, 420, 530) > 0, c.right) << static_cast<int>(c.alignment);
        EXPECT_EQ(Lit(120, 430, 420, 460) > 0, c.top) << static_cast<int>(c.alignment);
        EXPECT_EQ(Lit(120, 500, 420, 530) > 0, c.bottom) << static_cast<int>(c.alignment);
    }
}

TEST_F(UITextTest, TextIsRasterisedAtItsOnScreenSize) {
    label->alignment = TextAnchor::UpperLeft;
    DrawFrame();
    // 60 canvas units on a half-size screen: a 30-pixel font, so "H" is about 22 pixels tall.
    int top = -1, bottom = -1;
    // Looks for light in the first 40 columns of each row; the first and last lit rows give the
    // letter's height, counting both ends.
    for (int y = 430; y < 530; ++y) {
        bool lit = false;
        for (int x = 120; x < 160 && !lit; ++x) lit = Pixel(x, y).r > 128;
        if (lit && top < 0) top = y;
        if (lit) bottom = y;
    }
    // With nothing drawn, both values stay at -1 and the height below would be meaningless.
    ASSERT_GE(top, 0);
    EXPECT_NEAR(bottom - top + 1, 22, 3);
}

TEST_F(UITextTest, BestFitShrinksLongTextUntilItFits) {
    label->text = "A much longer line of text that will not fit at sixty units";
    label->bestFit = true;
    label->minSize = 10;
    label->maxSize = 60;
    int size = label->EffectiveFontSize();
    EXPECT_LT(size, 60);
    EXPECT_GE(size, 10);
    Vec2 fitted = label->PreferredSize();
    EXPECT_LE(fitted.x, 600.5f);
    EXPECT_LE(fitted.y, 200.5f);
    // One size up no longer fits.
    TextStyle bigger;
    // The label's rectangle is 600 x 200 canvas units, so measuring at one size larger in the same
    // units shows that the chosen size was the largest that fits. Overflow in either direction is
    // enough.
    bigger.pixelSize = size + 1;
    bigger.wrapWidth = 600;
    Vec2 over = TextCache::Measure(label->text, bigger);
    EXPECT_TRUE(over.x > 600.5f || over.y > 200.5f);
    label->text = "Hi";
    EXPECT_EQ(label->EffectiveFontSize(), 60);  // short text keeps the largest size
}

TEST_F(UITextTest, WrappedTextBreaksAtTheRectangleWidth) {
    label->text = "one two three four five six seven eight";
    label->fontSize = 40;
    Vec2 wrapped = label->PreferredSize();
    label->wrap = false;
    Vec2 single = label->PreferredSize();
    EXPECT_GT(single.x, 600);
    EXPECT_LE(wrapped.x, 600);
    // More than one and a half times the single-line height means at least two lines.
    EXPECT_GT(wrapped.y, single.y * 1.5f);
}

}  // namespace

namespace {

TEST(TruncateTextTest, CutsByCharactersNeverInsideOne) {
    // The limit counts characters and includes the ellipsis: eleven characters with a limit of 10
    // keep nine and add it. Text exactly at the limit is left whole, and a limit of 0 gives an
    // empty string without an ellipsis. In the mixed case each four-byte sequence counts as one
    // character.
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"eleven char", 10, "eleven ch\u2026"},
        {"\u00fc\u00fc\u00fc\u00fc", 4, "\u00fc\u00fc\u00fc\u00fc"},
        {"\u00fc\u00fc\u00fc\u00fc\u00fc", 4, "\u00fc\u00fc\u00fc\u2026"},
        {"a\xF0\x9F\xA7\x97\xF0\x9F\xA7\x97z", 3, "a\xF0\x9F\xA7\x97\u2026"},
        {"\xFF\xFE\xFD\xFC", 2, "\xFF\u2026"},  // broken bytes count one each
        {"abc", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateText(c.text, c.max), c.expected) << c.text << " / " << c.max;
}

TEST(TextMeasure, LongTextIsMeasuredWithoutRenderingAndWrapsToMoreLines) {
    TextStyle style;
    style.pixelSize = 20;
    style.wrapWidth = 400;
    std::string para;
    while (para.size() < 100 * 1024) para += "climb the rock face ";
    Vec2 big = TextCache::Measure(para, style);
    Vec2 small = TextCache::Measure(para.substr(0, 2048), style);
    EXPECT_LE(big.x, 400.5f);
    // The long text is 50 times the short one; asking for only 20 times the height leaves room for
    // line breaks falling differently.
    EXPECT_GT(big.y, small.y * 20) << "fifty times the text, many more lines";
    // One word wider than the line takes the lines its width needs.
    Vec2 word = TextCache::Measure(std::string(200, 'W'), style);
    // With no space to break at, the run must be split inside the word to stay within 400 units.
    EXPECT_GT(word.y, TextCache::Measure("W", style).y * 3);
}

}  // namespace
