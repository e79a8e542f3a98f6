#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/DrawRecording.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "support/RenderFixture.h"

using namespace Engine;

namespace {

constexpr Rgba8 black{0, 0, 0, 255};

TEST(Spline, LinearPointsTessellateToThemselves) {
    Spline s;
    for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}}) s.InsertPointAt(s.GetPointCount(), p);
    EXPECT_EQ(s.Tessellate(16), (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}}));
    s.isOpenEnded = true;
    EXPECT_EQ(s.Tessellate(16), (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}}));
}

TEST(Spline, CurvedSegmentsFollowTheTangents) {
    Spline s;
    s.isOpenEnded = true;
    s.InsertPointAt(0, {0, 0});
    s.InsertPointAt(1, {2, 0});
    s.SetTangentMode(0, TangentMode::Continuous);
    s.SetTangentMode(1, TangentMode::Continuous);
    s.SetRightTangent(0, {0, 1});
    s.SetLeftTangent(1, {0, 1});
    std::vector<float> heights;
    auto pts = s.Tessellate(4, &heights);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts.front(), (Vec2{0, 0}));
    EXPECT_EQ(pts.back(), (Vec2{2, 0}));
    EXPECT_NEAR(pts[2].x, 1, 1e-5f);
    EXPECT_NEAR(pts[2].y, 0.75f, 1e-5f);  // a symmetric cubic rises to 3/4 of its handles
    EXPECT_EQ(heights.size(), pts.size());
    // The same points in linear mode ignore the tangents.
    s.SetTangentMode(0, TangentMode::Linear);
    s.SetTangentMode(1, TangentMode::Linear);
    EXPECT_EQ(s.Tessellate(4).size(), 2u);
}

TEST(Spline, EditsByIndexIgnoreBadIndices) {
    Spline s;
    s.InsertPointAt(0, {1, 1});
    s.InsertPointAt(5, {9, 9});  // out of range
    s.RemovePointAt(3);
    s.SetPosition(-1, {4, 4});
    EXPECT_EQ(s.GetPointCount(), 1);
    EXPECT_EQ(s.GetPosition(0), (Vec2{1, 1}));
    Vec2 right, left;
    Spline::ContinuousTangents({1, 0}, {0, 0}, {2, 0}, 0.5f, right, left);
    EXPECT_EQ(right, (Vec2{0.5f, 0}));
    EXPECT_EQ(left, (Vec2{-0.5f, 0}));
}

class SpriteShapeTest : public TestSupport::RenderFixture {
protected:
    SpriteShapeRenderer* AddShape(const std::vector<Vec2>& points, bool open) {
        GameObject* go = Scenes().GetActiveScene()->CreateObject("Shape");
        auto* r = go->AddComponent<SpriteShapeRenderer>();
        for (Vec2 p : points) r->spline.InsertPointAt(r->spline.GetPointCount(), p);
        r->spline.isOpenEnded = open;
        r->fillColor = {0, 0, 1, 1};
        r->edgeColor = {1, 0, 0, 1};
        r->edgeWidth = 0.1f;  // about 10 px
        return r;
    }
};

TEST_F(SpriteShapeTest, AClosedShapeIsFilledAndEdged) {
    NewScene();
    AddCamera();  // 96 px per unit, origin at (270, 480)
    // A concave L, two units on a side.
    AddShape({{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}, false);
    DrawFrame();
    EXPECT_EQ(Pixel(270 - 48, 480 + 48), (Rgba8{0, 0, 255, 255}));  // inside, lower left
    EXPECT_EQ(Pixel(270 - 48, 480 - 48), (Rgba8{0, 0, 255, 255}));  // inside, upper arm
    EXPECT_EQ(Pixel(270 + 48, 480 - 48), black);                    // the notch stays empty
    EXPECT_EQ(Pixel(270 - 96, 480), (Rgba8{255, 0, 0, 255}));       // on the left edge
    EXPECT_EQ(Pixel(270 + 48, 480), (Rgba8{255, 0, 0, 255}));       // on the notch's edge
}

TEST_F(SpriteShapeTest, AnOpenShapeDrawsOnlyItsEdge) {
    NewScene();
    AddCamera();
    AddShape({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), black);
    EXPECT_EQ(Pixel(270, 480 + 96), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(270 - 96, 480), black);  // no closing segment on the left
}

TEST_F(SpriteShapeTest, MovingAPointReshapesTheNextFrame) {
    NewScene();
    AddCamera();
    SpriteShapeRenderer* r = AddShape({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, false);
    r->edgeWidth = 0;
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480 - 144), black);
    r->spline.SetPosition(2, {1, 2});
    r->spline.SetPosition(3, {-1, 2});
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480 - 144), (Rgba8{0, 0, 255, 255}));
    EXPECT_NEAR(r->bounds().size.y, 3, 1e-4f);
}

TEST_F(SpriteShapeTest, ATexturedFillRepeatsThePicture) {
    NewScene();
    AddCamera();
    SpriteShapeRenderer* r = AddShape({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, false);
    r->edgeWidth = 0;
    r->fillColor = Color::White();
    r->fillTexture = WriteSolidPicture("green", {0, 200, 0, 255}, 16, 16);
    r->fillPixelsPerUnit = 16;  // one-unit tiles: the fill is cut into sixteen of them
    DrawFrame();
    for (Vec2 at : {Vec2{100, 320}, Vec2{270, 480}, Vec2{440, 640}, Vec2{300, 330}})
        EXPECT_EQ(Pixel(int(at.x), int(at.y)), (Rgba8{0, 200, 0, 255})) << at.x << "," << at.y;
    EXPECT_EQ(Pixel(270, 100), black);
}

TEST_F(SpriteShapeTest, ATexturedFillHasNoCracksBetweenItsTriangles) {
    NewScene();
    AddCamera();
    // Long thin triangles across many tiles, as a cliff outline gives.
    SpriteShapeRenderer* r = AddShape(
        {{2.7f, -4.9f}, {2.7f, 4.9f}, {0.1f, 4.9f}, {-0.9f, 2.3f}, {-1.7f, 0.4f}, {-1.1f, -1.9f}, {-2.6f, -4.9f}},
        false);
    r->edgeWidth = 0;
    r->fillColor = Color::White();
    r->fillTexture = WriteSolidPicture("grey", {90, 90, 90, 255}, 20, 20);
    r->fillPixelsPerUnit = 37;
    DrawFrame();
    // Every pixel well inside the outline is covered.
    Vec2 inner[] = {{2.5f, -4.7f}, {2.5f, 4.7f},   {0.3f, 4.7f},  {-0.6f, 2.3f},
                    {-1.4f, 0.4f}, {-0.8f, -1.9f}, {-2.2f, -4.7f}};
    std::vector<Vec2> px;
    for (Vec2 p : inner) px.push_back({270 + p.x * 96, 480 - p.y * 96});
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = px.size() - 1; i < px.size(); j = i++)
            if ((px[i].y > y) != (px[j].y > y) &&
                x < (px[j].x - px[i].x) * (y - px[i].y) / (px[j].y - px[i].y) + px[i].x)
                in = !in;
        return in;
    };
    int holes = 0, checked = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            if (!inside(float(x) + 0.5f, float(y) + 0.5f)) continue;
            ++checked;
            if (Pixel(x, y) != (Rgba8{90, 90, 90, 255})) ++holes;
        }
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(holes, 0);
}

TEST_F(SpriteShapeTest, ReadsSplineAndStyleFromAFile) {
    NewScene();
    SpriteShapeRenderer* r = AddShape({}, false);
    Json j = Json::parse(R"({"sortingLayer": "Background", "fillColor": "#FF0000", "edgeWidth": 0.2,
        "spline": {"isOpenEnded": true, "points": [{"position": [0, 0]}, {"position": [1, 2], "mode": 1, "height": 0.5}]}})");
    FieldVisitor v(FieldVisitor::Mode::Read, j);
    r->Fields(v);
    EXPECT_EQ(r->sortingLayer, -20);
    EXPECT_TRUE(r->spline.isOpenEnded);
    ASSERT_EQ(r->spline.GetPointCount(), 2);
    EXPECT_EQ(r->spline.GetPosition(1), (Vec2{1, 2}));
    EXPECT_EQ(r->spline.GetTangentMode(1), TangentMode::Continuous);
    EXPECT_FLOAT_EQ(r->spline.GetHeight(1), 0.5f);
    Json back = ToJson(*r);
    EXPECT_EQ(back["sortingLayer"], "Background");
    EXPECT_EQ(back["spline"]["points"].size(), 2u);
}

// Still shapes are drawn once into pictures and copied after that; the copy must give the
// pixels drawing the triangles gave, and follow the shape when it moves. SDL's software
// rasteriser rounds a few pixels along edges differently once the triangles are drawn into a
// piece instead of the frame (about 0.01 % of the frame); a missing or shifted piece changes
// thousands.
class SpriteShapeCacheTest : public SpriteShapeTest {
protected:
    struct CachingOff {
        CachingOff() { SpriteShapeRenderer::SetCaching(false); }
        ~CachingOff() { SpriteShapeRenderer::SetCaching(true); }
    };
    static constexpr int EdgeRounding = 260;  // 0.05 % of the frame
    SpriteShapeRenderer* Cliff() {
        SpriteShapeRenderer* r = AddShape({{2.2f, -3.9f}, {2.4f, 3.1f}, {0.1f, 3.9f}, {-0.9f, 2.3f}, {-1.7f, 0.4f},
                                           {-1.1f, -1.9f}, {-2.6f, -3.9f}},
                                          false);
        r->fillColor = {0.85f, 0.7f, 0.6f, 1};
        r->fillTexture = WriteSplitPicture("rock", {120, 90, 80, 255}, {60, 50, 40, 255}, 20, 20);
        r->fillPixelsPerUnit = 37;
        r->edgeWidth = 0.05f;
        return r;
    }
};

TEST_F(SpriteShapeCacheTest, AStillShapeIsCopiedFromItsPictureWithTheSamePixels) {
    NewScene();
    AddCamera(5, {}, Color{0.2f, 0.4f, 0.6f, 1});
    SpriteShapeRenderer* r = Cliff();
    DrawFrame();
    EXPECT_TRUE(r->DrawsFromCache());  // made before the frame that first shows it
    auto copied = Frame();
    CachingOff off;
    DrawFrame();
    EXPECT_FALSE(r->DrawsFromCache());
    auto direct = Frame();
    ASSERT_FALSE(direct.empty());
    EXPECT_GE(Differing(direct, copied), 0);
    EXPECT_LE(Differing(direct, copied), EdgeRounding);
}

TEST_F(SpriteShapeCacheTest, TheCopyFollowsTheShapeAndTheCamera) {
    NewScene();
    Camera* cam = AddCamera(5, {}, Color{0.2f, 0.4f, 0.6f, 1});  // 96 px per unit
    SpriteShapeRenderer* r = Cliff();
    DrawFrame();
    DrawFrame();
    ASSERT_TRUE(r->DrawsFromCache());
    // Moved by whole pixels: the copy lands exactly where the triangles would.
    r->transform().SetPosition(Vec3{0.5f, 0.25f, 0});
    cam->transform().SetPosition(Vec3{-0.125f, 1.0f, -10});
    DrawFrame();
    EXPECT_TRUE(r->DrawsFromCache());
    auto copied = Frame();
    CachingOff off;
    DrawFrame();
    EXPECT_FALSE(r->DrawsFromCache());
    auto direct = Frame();
    EXPECT_GE(Differing(direct, copied), 0);
    EXPECT_LE(Differing(direct, copied), EdgeRounding);
}

TEST_F(SpriteShapeCacheTest, ChangedLooksAndSeeThroughShapesAreDrawnDirectly) {
    NewScene();
    AddCamera(5, {}, Color{0.2f, 0.4f, 0.6f, 1});
    SpriteShapeRenderer* r = Cliff();
    DrawFrame();
    DrawFrame();
    ASSERT_TRUE(r->DrawsFromCache());
    // A turned or recoloured shape is drawn again; after a change it waits until it stays still.
    r->transform().SetLocalRotation(10);
    DrawFrame();
    EXPECT_FALSE(r->DrawsFromCache());
    auto turned = Frame();
    for (int i = 0; i < 200 && !r->DrawsFromCache(); ++i) DrawFrame();
    EXPECT_TRUE(r->DrawsFromCache());
    auto copied = Frame();
    EXPECT_GE(Differing(turned, copied), 0);
    EXPECT_LE(Differing(turned, copied), EdgeRounding);

    // Water-like: a fill that lets the background through is never kept.
    SpriteShapeRenderer* glass = AddShape({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, false);
    glass->fillColor = {1, 1, 1, 0.5f};
    for (int i = 0; i < 5; ++i) DrawFrame();
    EXPECT_FALSE(glass->DrawsFromCache());
    // So is a picture with see-through pixels.
    SpriteShapeRenderer* lace = Cliff();
    lace->fillTexture = WriteSplitPicture("lace", {255, 255, 255, 0}, {60, 50, 40, 255}, 20, 20);
    for (int i = 0; i < 5; ++i) DrawFrame();
    EXPECT_FALSE(lace->DrawsFromCache());
}

TEST_F(SpriteShapeCacheTest, OnlyThePiecesInViewAreCopied) {
    NewScene();
    Camera* cam = AddCamera();
    // Forty units tall: about 3,800 px, fifteen pieces; the view is 960 px tall.
    SpriteShapeRenderer* r = AddShape({{-2, 0}, {2, 0}, {2, 40}, {-2, 40}}, false);
    DrawFrame();
    DrawFrame();
    ASSERT_TRUE(r->DrawsFromCache());
    EXPECT_GE(r->CachedChunks(), 15u);
    DrawRecording recording;
    auto copies = [&] {
        renderer->SetRecording(&recording);
        DrawFrame();
        renderer->SetRecording(nullptr);
        int n = 0;
        for (auto& op : recording.ops) n += op.kind == DrawRecording::Kind::Copy;
        return n;
    };
    int low = copies();
    EXPECT_GE(low, 2);
    EXPECT_LE(low, 3);  // the bottom half of the view shows nothing of the shape
    cam->transform().SetPosition(Vec3{0, 20, -10});
    int middle = copies();
    EXPECT_GE(middle, 4);
    EXPECT_LE(middle, 6);
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 255, 255}));
    cam->transform().SetPosition(Vec3{0, 80, -10});
    EXPECT_EQ(copies(), 0);
}

TEST_F(SpriteShapeCacheTest, PiecesAreMadeNearTheViewAndLetGoFarFromIt) {
    NewScene();
    Camera* cam = AddCamera(5, {}, Color{0.2f, 0.4f, 0.6f, 1});
    // Forty units tall, a tiled fill and an edge: about 3,800 px in fifteen pieces.
    SpriteShapeRenderer* r = Cliff();
    r->spline.points.clear();
    for (Vec2 p : {Vec2{-2, -1}, Vec2{2, -1.5f}, Vec2{2.5f, 40}, Vec2{-2, 39}}) {
        SplinePoint point;
        point.position = p;
        r->spline.points.push_back(point);
    }
    DrawFrame();
    DrawFrame();
    ASSERT_TRUE(r->DrawsFromCache());
    ASSERT_GE(r->CachedChunks(), 15u);
    // The view (960 px) and the margin around it: a handful of pieces, not all of them.
    EXPECT_GE(r->MadeChunks(), 3u);
    EXPECT_LE(r->MadeChunks(), 8u);
    auto first = Frame();
    // Climbing (by whole pixels, 36 at a time) makes the pieces ahead from the placement the
    // copy was cut at, and lets those left behind go.
    for (int i = 1; i <= 50; ++i) {
        cam->transform().SetPosition(Vec3{0, 0.375f * static_cast<float>(i), -10});
        DrawFrame();
        ASSERT_TRUE(r->DrawsFromCache());
        EXPECT_LE(r->MadeChunks(), 9u);
    }
    auto high = Frame();
    // Back down without cutting again: the first pieces, let go on the way up, come back with
    // the very same pixels.
    cam->transform().SetPosition(Vec3{0, 0, -10});
    DrawFrame();
    ASSERT_TRUE(r->DrawsFromCache());
    EXPECT_EQ(Differing(first, Frame()), 0);
    // And the pieces made on the way up give what drawing the shape directly gives.
    cam->transform().SetPosition(Vec3{0, 18.75f, -10});
    DrawFrame();
    EXPECT_EQ(Differing(high, Frame()), 0);
    CachingOff off;
    DrawFrame();
    EXPECT_FALSE(r->DrawsFromCache());
    EXPECT_LE(Differing(Frame(), high), EdgeRounding);
}

}  // namespace
