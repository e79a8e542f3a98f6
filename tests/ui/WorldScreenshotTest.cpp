// Each world's look and the climbing HUD's height meter, drawn headless on the software renderer
// as a player sees them. Set CRAGLINE_SCREENSHOTS=DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/WorldsData.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/LevelSolution.h"
#include "support/RenderFixture.h"
#include "ui/HeightMeter.h"

namespace {

using namespace Vintrel;

// Plays real levels through a LevelSession on the render fixture, so the checks read objects of a
// running scene while pictures can be taken of the same frames.
class WorldScreenshotTest : public TestSupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        renderer->SetDrawOnDemand(true);
    }
    // Runs the level to 1.5 s of its own time so that the opening moments are over before anything
    // is checked. A failed ASSERT ends only this helper, not the calling test.
    void Open(int level) {
        ASSERT_TRUE(session.Open(level));
        while (session.LevelTime() < 1.5) session.Frame();
    }
    // An unset or empty variable sends the picture to the test's own directory. A failed save is
    // reported as a test failure, but the path is still returned and the test continues.
    std::string Screenshot(const std::string& name) {
        const char* folder = std::getenv("CRAGLINE_SCREENSHOTS");
        std::string file = (folder && *folder ? std::string(folder) : dir.Path()) + "/" + name + ".png";
        EXPECT_TRUE(Engine::Renderer::Get()->SaveScreenshot(file));
        return file;
    }
    // Looks in whichever scene is active now, so results must be fetched again after each Open.
    // Without an active scene the answer is null.
    Engine::GameObject* Find(const std::string& name) const {
        Engine::Scene* s = Engine::Scenes().GetActiveScene();
        return s ? s->Find(name) : nullptr;
    }
    HeightMeter* Meter() const {
        Engine::GameObject* go = Find("HeightMeter");
        return go ? go->GetComponent<HeightMeter>() : nullptr;
    }
    LevelSession session;
};

TEST_F(WorldScreenshotTest, TheFirstLevelOfEachWorldWearsItsWorldsRockAndSky) {
    // Kept in a local because the loop holds references into its list of worlds.
    const WorldsData worlds = WorldsData::Shipped();
    for (const WorldInfo& world : worlds.worlds) {
        SCOPED_TRACE(world.name);
        Open(world.firstLevel);
        auto* face = Find("RockFace")->GetComponent<Engine::SpriteShapeRenderer>();
        ASSERT_NE(face, nullptr);
        // The texture in the scene is compared with the one the world's table names, so a level
        // wearing another world's rock fails.
        EXPECT_EQ(face->fillTexture, world.look.wall);
        EXPECT_NE(Find("FarLayer0"), nullptr);
        EXPECT_NE(Find("Prop_0"), nullptr) << "props on the face";
        Screenshot("world-" + std::to_string(world.firstLevel));
    }
}

TEST_F(WorldScreenshotTest, TheHeightMeterFollowsTheClimberFromStartToSummit) {
    Open(1);
    HeightMeter* meter = Meter();
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(meter->gameObject().activeInHierarchy());
    const LevelFile& level = *session.Content()->File();
    // The two ends of the climb come from the level's data and not from the meter, which keeps the
    // expected values independent of it.
    const float start = level.FindHold(level.start)->position.y, summit = level.EndPosition()->y;
    // The total is rounded to whole metres: a start at 1.2 and a summit at 24.9 are 23.7 apart and
    // give 24.
    EXPECT_EQ(meter->Total(), static_cast<int>(std::lround(summit - start)));
    EXPECT_LT(meter->Value(), 0.1f) << "hanging from the start hold";
    EXPECT_EQ(meter->heightTxt->text, std::to_string(meter->Climbed()) + " / " + std::to_string(meter->Total()) + " m");

    // Climb with the stored solution: the meter rises with the climber and never leaves 0..1.
    auto solution = LevelSolution::Load(1, nullptr);
    ASSERT_TRUE(solution);
    session.PlayScript(*solution);
    float highest = meter->Value();
    bool shot = false;
    // The cap of 4800 frames ends the test even if the stored solution no longer finishes the
    // level; the checks after the loop then report it.
    for (int frame = 0; frame < 120 * 40 && !session.Ended(); ++frame) {
        session.Frame();
        highest = std::max(highest, meter->Value());
        ASSERT_GE(meter->Value(), 0.0f);
        ASSERT_LE(meter->Value(), 1.0f);
        // Takes one picture, the first time the meter passes 0.4, and compares the drawn bar with
        // the value in that same frame.
        if (!shot && meter->Value() > 0.4f) {
            shot = true;
            Screenshot("height-meter");
            EXPECT_NEAR(meter->fill->fillAmount, meter->Value(), 1e-5f);
        }
    }
    // Shows that the branch above was reached; otherwise its check would have been skipped without
    // notice.
    EXPECT_TRUE(shot);
    EXPECT_GT(highest, 0.7f) << "at the summit the climber hangs just under the end hold";

    // The value is the climber's share of the way; below the start and above the summit it stops.
    const struct {
        // Each row gives a height, the expected share and the expected metres. The midpoint uses
        // -1 to skip the metres, because half of an odd total, say 12.5 of 25, depends on
        // rounding.
        float y, value;
        int metres;
    } cases[] = {{start, 0, 0}, {start - 3, 0, 0}, {(start + summit) * 0.5f, 0.5f, -1}, {summit, 1, meter->Total()},
                 {summit + 4, 1, meter->Total()}};
    for (const auto& c : cases) {
        // Feeds the height in directly with no frame in between, so the climber's real position
        // can't overwrite it before the checks.
        meter->Show(c.y);
        EXPECT_NEAR(meter->Value(), c.value, 1e-4f) << "at y " << c.y;
        if (c.metres >= 0) {
            EXPECT_EQ(meter->Climbed(), c.metres) << "at y " << c.y;
        }
    }
}

TEST_F(WorldScreenshotTest, NeighbouringLevelsOfAWorldDifferInSkyAndTint) {
    Open(11);
    auto* face11 = Find("RockFace")->GetComponent<Engine::SpriteShapeRenderer>();
    // Copied by value, because opening the next level replaces the scene that face11 belongs to.
    Engine::Color tint11 = face11->fillColor;
    Open(12);
    auto* face12 = Find("RockFace")->GetComponent<Engine::SpriteShapeRenderer>();
    // Levels 11 and 12 belong to the second world, index 1 in the list: the rock stays the same
    // and the tint is what changes.
    EXPECT_EQ(face12->fillTexture, WorldsData::Shipped().worlds[1].look.wall);
    EXPECT_NE(face12->fillColor, tint11);
    Screenshot("world-12");
}

}  // namespace
