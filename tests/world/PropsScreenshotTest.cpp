// Pictures of a level's moving parts, drawn headless on the software renderer: lanterns swaying
// on vines, a rail's cable across the face and, higher up, the kite with its tail; a gust, a
// loose slab below a bell and a raft over a pool. Two small levels of their own hold them, so
// the shipped levels can change freely. Set CRAGLINE_SCREENSHOTS=DIR to keep the pictures; each
// test checks a few telling pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/levels/LevelBuilder.h"
#include "support/RenderFixture.h"
#include "world/LineRenderFollow.h"
#include "world/RandomForces.h"
#include "world/SpriteShapeSwing.h"

using namespace Vintrel;

namespace {

// The tests look up objects by their place in these arrays, such as Ornament_0 or Kite_0, so
// reordering entries changes what they check. Heights matter too: seen from y = 5, the first two
// lanterns at 5.7 and 8.3 are in view, while the third at 12.9 and the kite near 17 belong higher
// up.
const char* LanternLevel = R"({
  "levelIndex": 7, "numberOfGrip": 4, "previousScene": {"sceneName": "Title"},
  "cameraMin": [-2.8125, -5.4], "cameraMax": [2.8125, 18.9], "start": "a",
  "ground": [ {"position": [0, -4.9], "size": [5.8, 1.2]} ],
  "holds": [ {"id": "a", "position": [-0.66, -1.2]}, {"id": "b", "position": [1.07, 0.8]},
             {"id": "top", "position": [-0.49, 15.3], "trigger": {"type": "end"}} ],
  "ornaments": [ {"position": [-2.05, 5.7], "length": 1.1, "sway": 0.16, "speed": 1.6, "hang": "lantern"},
                 {"position": [2.05, 8.3], "length": 1.4, "sway": 0.2, "speed": 1.3, "hang": "lantern"},
                 {"position": [-2.0, 12.9], "length": 0.9, "sway": 0.14, "speed": 1.9, "hang": "lantern"} ],
  "trails": [ {"points": [[-1.6, 17.0], [0.4, 17.8], [1.7, 16.6], [0.2, 16.2]], "moveSpeed": 0.6,
               "numberOfPoints": 12, "targetDistance": 0.12} ],
  "rails": [ {"anchors": [[-2.25, 3.7], [0.1, 4.05], [2.25, 3.55]]} ]
})";

// Three tests share this level from two camera heights: the pool, raft, slab and bell are looked
// at from y = -0.4, the wind from 10.2, which is the middle of its band. Moving a piece can push
// it out of the picture that checks it.
const char* PoolLevel = R"({
  "levelIndex": 12, "numberOfGrip": 2, "previousScene": {"sceneName": "Title"},
  "cameraMin": [-2.8125, -6.2], "cameraMax": [2.8125, 16.4], "start": "a",
  "ground": [ {"position": [-2.3, -4.9], "size": [1.4, 1.2]},
              {"position": [0.7, -5.9], "size": [4.6, 0.4], "strands": true} ],
  "water": [ {"position": [0.7, -5.0], "size": [4.6, 1.4]} ],
  "holds": [ {"id": "a", "position": [-1.95, -1.2]}, {"id": "b", "position": [0.1, -0.6]},
             {"id": "top", "position": [-1.0, 12.8], "trigger": {"type": "end"}} ],
  "platforms": [ {"id": "raft", "points": [[-1.6, -3.7], [1.9, -3.7]], "size": [1.1, 0.28], "moveSpeed": 0.5} ],
  "breakables": [ {"position": [-1.95, -4.1], "size": [0.8, 0.42], "rotation": -6, "breakForceThreshold": 3} ],
  "ornaments": [ {"position": [2.1, 2.6], "length": 1.0, "sway": 0.15, "speed": 2.1, "hang": "bell"} ],
  "wind": [ {"position": [0, 10.2], "size": [5.6, 5.0], "angle": 0, "maxForce": 1.5, "minWait": 1, "maxWait": 2,
             "seed": 11} ]
})";

// Each test calls Open first, because Find searches the level it built and PixelAt needs the
// camera height it stored. After that a test steps time and draws a frame, and only then reads
// pixels, which show the last frame drawn.
class PropsScreenshotTest : public TestSupport::RenderFixture {
protected:
    /// Builds one of the levels above and looks at it from `cameraY`.
    void Open(float cameraY, const char* text = LanternLevel) {
        camera = AddCamera(5, {0, cameraY});
        LevelFile level;
        Engine::FromJsonInPlace(Engine::Json::parse(text), level);
        // The level is checked before it is built, so a mistake in the text is reported by its
        // first problem. The message after << is evaluated only on failure, so front() is never
        // called on an empty list.
        ASSERT_TRUE(level.Problems().empty()) << level.Problems().front();
        built = LevelBuilder::Build(level, *Engine::Scenes().GetActiveScene());
        ASSERT_NE(built.root, nullptr);
        // The parameter hides the member of the same name, so this-> is needed to store the height
        // that PixelAt subtracts later.
        this->cameraY = cameraY;
    }
    // Saves the frame under the folder named by the environment variable, or under the fixture's
    // own directory when that is unset or empty. A failed save is an EXPECT, so the pixel checks
    // after it still run.
    std::string Screenshot(const std::string& name) {
        const char* folder = std::getenv("CRAGLINE_SCREENSHOTS");
        std::string file = (folder && *folder ? std::string(folder) : dir.Path()) + "/" + name + ".png";
        EXPECT_TRUE(renderer->SaveScreenshot(file));
        return file;
    }
    /// The window pixel over a world point (96 pixels a unit at this size).
    Engine::Rgba8 PixelAt(Engine::Vec2 world) {
        // World y grows upwards and pixel rows grow downwards, hence the minus sign. A point one
        // unit right of and one above the camera's centre lands at Width / 2 + 96, Height / 2 -
        // 96. The camera's x is taken as 0, as Open places it.
        return Pixel(static_cast<int>(Width / 2 + world.x * 96),
                     static_cast<int>(Height / 2 - (world.y - cameraY) * 96));
    }
    // Paths start below the level's root, with a slash between parent and child, as in
    // Kite_0/Head. A path that leads nowhere gives null.
    Engine::GameObject* Find(const std::string& path) {
        Engine::Transform* t = built.root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // The colours are matched by ranges instead of exact values, so small differences in shading
    // don't fail a test. The low blue limit keeps pale colours out, and the green limits keep out
    // reds and bright yellows.
    static bool IsGold(Engine::Rgba8 c) { return c.r > 200 && c.g > 150 && c.g < 220 && c.b < 110; }
    static bool IsDark(Engine::Rgba8 c) { return c.r < 80 && c.g < 60 && c.b < 60; }

    Engine::Camera* camera = nullptr;
    BuiltLevel built;
    float cameraY = 0;
};

TEST_F(PropsScreenshotTest, LanternsHangOnSwayingVinesBesideARailsCable) {
    Open(5);
    StepSeconds(0.6);
    DrawFrame();
    Screenshot("level-props-lanterns");
    int lit = 0;
    // Only ornaments 0 and 1 are checked, since the third one hangs well above this view.
    for (int k = 0; k < 2; ++k) {
        auto* swing = Find("Ornament_" + std::to_string(k))->GetComponent<SpriteShapeSwing>();
        ASSERT_NE(swing->go.Get(), nullptr);
        // The hanging object moves with the vine's sway, so its present position is read here
        // instead of being worked out from the level text.
        Engine::Vec2 top = swing->go.Get()->transform().position().xy();
        // The lantern's glowing body lies a little under the ring it hangs from.
        if (IsGold(PixelAt(top + Engine::Vec2{0.04f, -0.29f}))) ++lit;
    }
    EXPECT_EQ(lit, 2) << "both lanterns in view glow Gold";
    // The rail's Ink cable crosses the face between its anchors.
    Engine::Vec2 mid{-1.0f, 3.7f + (4.05f - 3.7f) * (1.25f / 2.35f)};
    // At x = -1 the cable is 1.25 of the 2.35 units from the first anchor to the second, so a
    // straight line there is at about y = 3.89. The loop scans 0.04 to either side in steps of
    // 0.01, roughly one pixel each, and a single dark hit is enough.
    bool cable = false;
    for (float dy = -0.04f; dy <= 0.04f; dy += 0.01f) cable |= IsDark(PixelAt(mid + Engine::Vec2{0, dy}));
    EXPECT_TRUE(cable) << "the cable at x = -1";
}

TEST_F(PropsScreenshotTest, TheKiteFliesAboveTheSummitWithItsTailBehind) {
    Open(14);
    StepSeconds(1.5);
    DrawFrame();
    Screenshot("level-props-kite");
    Engine::GameObject* head = Find("Kite_0/Head");
    ASSERT_NE(head, nullptr);
    // The sample is taken 0.12 above the head's position, about 12 pixels up. Either of the kite's
    // two colours counts, because the turn of the kite decides which one is there.
    Engine::Rgba8 kite = PixelAt(head->transform().position().xy() + Engine::Vec2{0, 0.12f});
    EXPECT_TRUE(IsGold(kite) || (kite.r > 200 && kite.g < 110))
        << "the kite's Gold or Ember: " << int(kite.r) << "," << int(kite.g) << "," << int(kite.b);
    auto* tail = Find("Kite_0")->GetComponent<LineRenderFollow>();
    const std::vector<Engine::Vec3>& tailPoints = tail->segmentPoses;
    ASSERT_EQ(tailPoints.size(), 12u);
    // The level asks for 12 points kept 0.12 apart. Each neighbouring pair is measured, with 0.03
    // of slack for a tail that is still catching up with the moving head.
    for (size_t i = 1; i < tailPoints.size(); ++i)
        EXPECT_NEAR(std::hypot(tailPoints[i].x - tailPoints[i - 1].x, tailPoints[i].y - tailPoints[i - 1].y), 0.12f,
                    0.03f)
            << i;
    Engine::Vec3 end = tailPoints.back(), start = tailPoints.front();
    // Eleven links of 0.12 would reach about 1.32 units if pulled straight. Asking for just 0.4
    // leaves room for bends while still ruling out a tail bunched up at the kite.
    EXPECT_GT(std::hypot(end.x - start.x, end.y - start.y), 0.4f) << "the tail streams out behind";
    // Its Ember start is drawn just behind the kite.
    Engine::Vec3 second = tailPoints[2];
    // Point 2 is two links, or about 0.24 units, down the tail. Only red is tested here.
    Engine::Rgba8 ribbon = PixelAt({second.x, second.y});
    EXPECT_GT(ribbon.r, 200) << int(ribbon.r) << "," << int(ribbon.g) << "," << int(ribbon.b);
}

TEST_F(PropsScreenshotTest, AGustDrawsStreaksAcrossTheWindyBand) {
    Open(10.2f, PoolLevel);
    auto* forces = Find("Wind_0")->GetComponent<RandomForces>();
    ASSERT_NE(forces, nullptr);
    auto* effector = Find("Wind_0")->GetComponent<Engine::AreaEffector2D>();
    StepSeconds(0.8);  // the first gust blows from the start
    // Waits in this level last at least 1 second, so the first gust is still blowing after 0.8.
    // Stepping past the wait could land in a calm with zero force.
    ASSERT_NE(effector->forceMagnitude, 0);
    DrawFrame();
    Screenshot("level-props-wind");
    auto* streaks = Find("Wind_0/Streaks")->GetComponent<Engine::ParticleSystem>();
    // At least four particles are needed for the last check to mean anything: with one or two, a
    // third rounds down to 0 and no pale streak would be required.
    ASSERT_GT(streaks->particleCount(), 3);
    int lighter = 0;
    for (const auto& p : streaks->Particles()) {
        Engine::Rgba8 c = PixelAt(p.position);
        if (c.b > 150) ++lighter;  // Cream over the rock, whose blue is low
    }
    // Integer division rounds the bar down, so ten particles need three pale ones.
    EXPECT_GE(lighter, streaks->particleCount() / 3) << "streaks show pale against the rock";
}

TEST_F(PropsScreenshotTest, ALooseSlabLiesOnTheGroundBelowABell) {
    Open(-0.4f, PoolLevel);
    StepSeconds(0.5);
    DrawFrame();
    Screenshot("level-props-slab");
    Engine::GameObject* slab = Find("Breakable_0");
    ASSERT_NE(slab, nullptr);
    // The slab is 0.8 by 0.42, so this offset from its centre falls well inside it. The position
    // is read after the half second of physics, wherever the slab has come to rest.
    Engine::Rgba8 rock = PixelAt(slab->transform().position().xy() + Engine::Vec2{-0.2f, 0.05f});
    EXPECT_TRUE(rock.r > 190 && rock.g > 110 && rock.g < 170 && rock.b < 120)
        << "Sandstone: " << int(rock.r) << "," << int(rock.g) << "," << int(rock.b);
    auto* swing = Find("Ornament_0")->GetComponent<SpriteShapeSwing>();
    ASSERT_NE(swing->go.Get(), nullptr);
    EXPECT_TRUE(IsGold(PixelAt(swing->go.Get()->transform().position().xy() + Engine::Vec2{0.03f, -0.2f})))
        << "the bell";
}

TEST_F(PropsScreenshotTest, ARaftRidesToAndFroOverThePool) {
    Open(-0.4f, PoolLevel);
    Engine::GameObject* raft = Find(LevelBuilder::PlatformName("raft"));
    ASSERT_NE(raft, nullptr);
    // The start is noted before any time passes, so the later comparison measures real travel.
    float startX = raft->transform().position().x;
    StepSeconds(1.0);
    DrawFrame();
    Screenshot("level-props-raft");
    Engine::Vec2 at = raft->transform().position().xy();
    // At 0.5 units a second the raft covers about 0.5 in this second, far from the end of its 3.5
    // unit path, so it can't have turned back yet. The bar of 0.3 allows for a slow start.
    EXPECT_GT(at.x, startX + 0.3f) << "on its way across";
    // The raft is 1.1 by 0.28, so the sample is inside the plank but off its centre.
    Engine::Rgba8 plank = PixelAt(at + Engine::Vec2{0.25f, 0.06f});
    EXPECT_TRUE(plank.r > 190 && plank.g < 110 && plank.b < 100)
        << "an Ember plank: " << int(plank.r) << "," << int(plank.g) << "," << int(plank.b);
}

}  // namespace
