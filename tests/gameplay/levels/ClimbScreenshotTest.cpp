// Pictures of a climb as a player sees it, drawn headless on the software renderer: the cancel
// mark shown during a held drag, and the hold the free hand would take highlighted. Set
// CRAGLINE_SCREENSHOTS=DIR to keep them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/LevelBuilder.h"
#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/TouchGeometry.h"
#include "support/RenderFixture.h"

namespace {

using namespace Vintrel;

class ClimbScreenshotTest : public TestSupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        renderer->SetDrawOnDemand(true);
        ASSERT_TRUE(session.Open(1));
        while (session.LevelTime() < 1.5) session.Frame();
    }
    std::string Screenshot(const std::string& name) {
        const char* folder = std::getenv("CRAGLINE_SCREENSHOTS");
        std::string file = (folder && *folder ? std::string(folder) : dir.Path()) + "/" + name + ".png";
        EXPECT_TRUE(Engine::Renderer::Get()->SaveScreenshot(file));
        return file;
    }
    /// Presses, holds past the hold time and drags a full drag towards `hold` from the hand the
    /// climber hangs by; `until` is checked every frame.
    template <class Until>
    bool DragTowards(const std::string& hold, Until until) {
        using namespace TouchGeometry;
        Engine::Collider2D* target = session.Content()->Built().holds.at(hold);
        Engine::Vec2 lo, hi;
        target->Bounds(lo, hi);
        Engine::Vec2 dir = ScreenDirection(((lo + hi) * 0.5f - HoldingHand(session)).Normalized());
        float pixels = FullDragUnits * PixelsPerUnit();
        Engine::Vec2 press = PressFor(dir, pixels);
        session.Press(press);
        for (int i = 0; i < 48; ++i) session.Frame();
        session.Move(ClampSafe(press + dir * pixels));
        for (int i = 0; i < 360; ++i) {
            session.Frame();
            if (until()) return true;
        }
        return false;
    }
    LevelSession session;
};

TEST_F(ClimbScreenshotTest, TheCancelMarkWaitsInTheBottomLeftCornerClearOfTheClimb) {
    ASSERT_TRUE(DragTowards("b", [] { return true; }));
    std::optional<Engine::Vec2> cancel = Engine::EventSystem::LocateElement("Cancel");
    ASSERT_TRUE(cancel) << "a held drag shows the cancel mark";
    Screenshot("level-cancel-mark");
    EXPECT_LT(cancel->x, 110.0f);
    EXPECT_GT(cancel->y, 850.0f);
    // Nothing of the climb is under it: every hold and the climber are drawn above the corner.
    Engine::Camera* cam = Engine::Camera::main();
    for (const auto& [id, hold] : session.Content()->Built().holds) {
        Engine::Vec2 at = cam->WorldToScreenPoint(hold->transform().position().xy());
        EXPECT_FALSE(at.x < 130 && at.y > 830) << id << " is under the cancel mark";
    }
    session.Release();
    session.Frame();
}

TEST_F(ClimbScreenshotTest, TheHoldTheFreeHandWouldTakeIsRingedInGold) {
    PlayerHandController* climber = session.Climber();
    ASSERT_TRUE(DragTowards("b", [&] { return climber->grabHighlight->gameObject().activeSelf(); }));
    Screenshot("level-hold-highlight");
    Engine::Camera* cam = Engine::Camera::main();
    Engine::Vec2 ring = cam->WorldToScreenPoint(climber->grabHighlight->position().xy());
    Engine::Vec2 hold = cam->WorldToScreenPoint(session.Content()->Built().holds.at("b")->transform().position().xy());
    EXPECT_LT((ring - hold).Length(), 2.0f) << "the ring sits on the hold the hand would take";
    session.Release();
    session.Frame();
}

}  // namespace
