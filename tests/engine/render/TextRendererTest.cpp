/*
 * Draws world text and checks it at three levels: sampled screen pixels, the renderer's cache of
 * text pictures, and plain measuring. The drawing tests make a scene and a camera before adding a
 * label, because the label goes into the active scene. World origin lands on pixel (270, 480), and
 * the sampled boxes are laid out around it. The measuring test uses no fixture, since Measure is
 * called without a renderer.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextRenderer.h"
#include "support/RenderFixture.h"

using namespace Engine;

namespace {

class TextTest : public TestSupport::RenderFixture {
protected:
    TextRenderer* AddText(const std::string& text, Vec2 at) {
        GameObject* go = Scenes().GetActiveScene()->CreateObject("Label");
        go->transform().SetPosition(at);
        auto* t = go->AddComponent<TextRenderer>();
        t->text = text;
        t->color = {1, 1, 1, 1};
        return t;
    }
    /// Pixels in a box that differ from black.
    int LitPixels(int x0, int y0, int x1, int y1) {
        // Stepping by two reads one pixel in four, so a solid 10 x 10 box counts 25. x1 and y1 are
        // exclusive, and channels up to 40 pass as black.
        int lit = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                Rgba8 p = Pixel(x, y);
                if (p.r > 40 || p.g > 40 || p.b > 40) ++lit;
            }
        return lit;
    }
};

TEST_F(TextTest, WorldTextDrawsGlyphsAroundItsPosition) {
    NewScene();
    AddCamera();
    AddText("Cragline", {0, 0});
    DrawFrame();
    int inside = LitPixels(270 - 150, 480 - 30, 270 + 150, 480 + 30);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(LitPixels(0, 0, 540, 300), 0);  // nothing far above
}

TEST_F(TextTest, AlignmentPutsTheTextLeftOrRightOfItsPosition) {
    NewScene();
    AddCamera();
    TextRenderer* t = AddText("WWWW", {0, 0});
    t->alignment = TextAlign::Left;
    DrawFrame();
    // Both boxes stop 4 pixels short of x = 270, so a glyph edge touching the position does not
    // count.
    EXPECT_EQ(LitPixels(100, 440, 266, 520), 0);
    EXPECT_GT(LitPixels(274, 440, 440, 520), 50);
    t->alignment = TextAlign::Right;
    DrawFrame();
    EXPECT_GT(LitPixels(100, 440, 266, 520), 50);
    EXPECT_EQ(LitPixels(274, 440, 440, 520), 0);
}

TEST_F(TextTest, ColourAndAlphaReachThePixels) {
    NewScene();
    AddCamera();
    TextRenderer* t = AddText("█", {0, 0});  // a full block glyph: solid pixels at the centre
    t->fontSize = 1;
    t->color = {1, 0, 0, 1};
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{255, 0, 0, 255}));
    t->color = {1, 0, 0, 0.5f};
    DrawFrame();
    // Half of 255 over black is 127.5; the tolerance covers rounding.
    EXPECT_NEAR(Pixel(270, 480).r, 128, 2);
}

TEST_F(TextTest, TheCacheKeepsOnePicturePerTextAndStyle) {
    TextCache& cache = renderer->Texts();
    TextStyle style;
    const TextImage* a = cache.Get("Hello", style);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.Get("Hello", style), a);
    style.color.a = 0.3f;  // alpha is applied when drawing, not baked in
    EXPECT_EQ(cache.Get("Hello", style), a);
    size_t count = cache.Count();
    style.color = {1, 0, 0, 1};
    EXPECT_NE(cache.Get("Hello", style), a);
    style.pixelSize = 48;
    EXPECT_NE(cache.Get("Hello", style), a);
    // The 48 pixel picture already differs from the first by its colour, so it takes the count to
    // show that size makes a separate entry.
    EXPECT_EQ(cache.Count(), count + 2);
    EXPECT_EQ(cache.Get("", style), nullptr);
}

TEST_F(TextTest, UnusedPicturesGoOnceTheCacheIsFull) {
    TextCache& cache = renderer->Texts();
    TextStyle style;
    for (size_t i = 0; i <= TextCache::MaxEntries; ++i) cache.Get("label " + std::to_string(i), style);
    for (uint64_t f = 0; f <= TextCache::KeepFrames; ++f) {
        // Asked for before EndFrame, this text is used in every frame, while the labels go unused
        // for KeepFrames + 1 frames.
        cache.Get("kept", style);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Count(), 1u);
}

TEST(TextMeasure, WrapsAndWidensWithoutARenderer) {
    TextStyle style;
    style.pixelSize = 24;
    Vec2 one = TextCache::Measure("climb", style);
    Vec2 two = TextCache::Measure("climb climb", style);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_NEAR(two.y, one.y, 1);
    // Room for one word but not two, so the text breaks into two lines.
    style.wrapWidth = static_cast<int>(one.x * 1.3f);
    Vec2 wrapped = TextCache::Measure("climb climb", style);
    EXPECT_LT(wrapped.x, two.x);
    EXPECT_GT(wrapped.y, one.y * 1.8f);
    EXPECT_GT(TextCache::Measure("a\nb", TextStyle{}).y, TextCache::Measure("a", TextStyle{}).y * 1.8f);
    style.face = FontFace::SansCondensed;
    // With wrapping left on, a smaller width could come from the line break instead of the face.
    style.wrapWidth = 0;
    EXPECT_LT(TextCache::Measure("climb climb", style).x, two.x);
}

}  // namespace
