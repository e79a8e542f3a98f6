// The input panel on its own: a canvas with a full-screen panel, a cancel zone and a line, read
// every frame by a stand-in for the climber.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/DragInput.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace TestSupport;
using Engine::Vec2;
using Vintrel::DragInput;

namespace {

/// Calls InputLoop once a frame, as the climber does.
class Reader : public Engine::Component {
public:
    // Empty until SetUp links it, hence the check in Update.
    DragInput* input = nullptr;
    void Update() override {
        if (input) input->InputLoop();
    }
};

// Builds the smallest scene the panel needs: a tagged main camera to turn pixels into world
// points, a canvas, a line and a Reader that polls the input. Pointer calls stand for the finger,
// and each one also advances the frames the panel reads.
class DragInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
        Engine::GameObject* cam = scene->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetLocalPosition({0, 0, -10});
        cam->AddComponent<Engine::Camera>()->orthographicSize = 5;
        ui = std::make_unique<UIBuilder>(*scene);
        // The panel covers the whole canvas and is fully transparent, yet it is what receives the
        // pointer.
        Engine::GameObject* panel =
            &ui->Picture("InputPanel", {0, 0}, {1080, 1920}, nullptr, {1, 1, 1, 0})->gameObject();
        cancel = &ui->Picture(DragInput::CancelName, {0, 800}, {170, 170}, panel)->gameObject();
        line = scene->CreateObject("Line")->AddComponent<Engine::LineRenderer>();
        input = panel->AddComponent<DragInput>();
        input->inputLine = line;
        input->cancelTransform = cancel;
        scene->CreateObject("Reader")->AddComponent<Reader>()->input = input;
        Pointer::Frame();  // Start: the line and the cancel zone hide
    }
    void TearDown() override {
        // The builder was made from the scene, so it is released before the engine is torn down.
        ui.reset();
        EngineTest::TearDown();
    }
    static Vec2 World(Vec2 screen) { return Engine::Camera::main()->ScreenToWorldPoint(screen); }
    /// Moves the pointer from `from` by `by` pixels in `frames` frames.
    static void Slide(Vec2 from, Vec2 by, int frames) {
        // Starts at 1 because the pointer is already at the first point, and the last step lands
        // exactly on the target. With 12 frames and 150 pixels each step is 12.5 pixels.
        for (int i = 1; i <= frames; ++i)
            Pointer::MoveTo(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
    }
    // True if one or more of the four swipe flags is set, which lets a test rule them all out at
    // once.
    bool AnySwipe() const {
        return input->OnSwipeUp || input->OnSwipeDown || input->OnSwipeLeft || input->OnSwipeRight;
    }

    Engine::Scene* scene = nullptr;
    std::unique_ptr<UIBuilder> ui;
    Engine::GameObject* cancel = nullptr;
    Engine::LineRenderer* line = nullptr;
    DragInput* input = nullptr;
};

TEST_F(DragInputTest, StartsIdleWithTheLineAndCancelZoneHidden) {
    EXPECT_TRUE(input->IsDragEnd());
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(cancel->activeSelf());
    EXPECT_FALSE(input->OnStartDrag || input->OnFinishDrag || input->OnCancelDrag);
}

TEST_F(DragInputTest, APressLatchesTheStartAndTheHoldBeginsAfterTheHoldTime) {
    Vec2 at{270, 700};
    Pointer::Press(at);
    EXPECT_TRUE(input->OnStartDrag);
    EXPECT_TRUE(input->IsHolding());
    EXPECT_NEAR(input->startPosition->position().x, World(at).x, 1e-4f);
    EXPECT_NEAR(input->startPosition->position().y, World(at).y, 1e-4f);
    // At 120 frames a second this is 0.25 seconds, still short of the hold time; the next 8 frames
    // bring it to about 0.32.
    for (int i = 0; i < 30; ++i) Pointer::Frame();  // 0.25 s
    EXPECT_FALSE(input->OnHoldStart);
    for (int i = 0; i < 8; ++i) Pointer::Frame();  // past 0.3 s
    EXPECT_TRUE(input->OnHoldStart);
    // IsHolding covers only the wait for the hold, so it turns false in the moment the hold
    // begins.
    EXPECT_FALSE(input->IsHolding());
    EXPECT_TRUE(line->enabled());
    EXPECT_TRUE(cancel->activeSelf());
    Pointer::MoveTo({300, 600});
    ASSERT_EQ(line->positionCount(), 2);  // the line runs from the press to the finger
    EXPECT_NEAR(line->GetPosition(0).y, World(at).y, 1e-4f);
    EXPECT_NEAR(line->GetPosition(1).y, World({300, 600}).y, 1e-4f);
}

TEST_F(DragInputTest, DirectionAndDistanceAreReadWhileThePressLasts) {
    Vec2 from{270, 700}, to{370, 500};
    Pointer::Press(from);
    Slide(from, to - from, 5);
    // The direction runs from the finger back to the press, like a slingshot: dragging right and
    // up on the screen aims left and down.
    Vec2 expected = World(from) - World(to);
    EXPECT_NEAR(input->GetDirection().x, expected.x, 1e-4f);
    EXPECT_NEAR(input->GetDirection().y, expected.y, 1e-4f);
    EXPECT_NEAR(input->GetDistance(), expected.Length(), 1e-4f);
    Engine::Vec3 n = input->GetNormalizedDirection();
    EXPECT_NEAR(n.x * n.x + n.y * n.y, 1.0f, 1e-5f);
    Pointer::Release(to);
    EXPECT_TRUE(input->OnFinishDrag);
    EXPECT_FALSE(input->OnStartDrag);
    EXPECT_TRUE(input->IsDragEnd());
    // After the release the direction has to be exactly zero, not a division by a zero length.
    Engine::Vec3 after = input->GetNormalizedDirection();
    EXPECT_EQ(after.x, 0.0f);
    EXPECT_EQ(after.y, 0.0f);
    EXPECT_EQ(after.z, 0.0f);
    EXPECT_EQ(input->GetDistance(), 0.0f);
    EXPECT_FALSE(line->enabled());
}

TEST_F(DragInputTest, AQuickFlickUpSetsOnlySwipeUpAndASlowOneNothing) {
    Vec2 from{270, 700};
    Pointer::Press(from);
    // The same 150 pixels are used for both flicks in this test, so only the time taken decides
    // between a swipe and nothing.
    Slide(from, {0, -150}, 12);  // 0.1 s
    EXPECT_TRUE(input->OnSwipeUp);
    EXPECT_FALSE(input->OnSwipeDown || input->OnSwipeLeft || input->OnSwipeRight);
    EXPECT_FALSE(input->OnHoldStart);
    Pointer::Release(from + Vec2{0, -150});

    Pointer::Press(from);
    EXPECT_FALSE(AnySwipe());    // a press clears the swipes of the last one
    Slide(from, {0, -150}, 24);  // 0.2 s
    EXPECT_FALSE(AnySwipe());
}

// One flick and the flags it should leave: a single one set, or none if it is too short.
struct FlickCase {
    const char* name;
    Vec2 pixels;  // window pixels, y down
    bool up, down, left, right;
};

class DragInputFlickTest : public DragInputTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(DragInputFlickTest, AFlickLandsInOneSector) {
    const FlickCase& c = GetParam();
    Vec2 from{270, 500};
    Pointer::Press(from);
    // Eight frames take about 0.07 seconds, quick enough that only direction and length matter
    // here.
    Slide(from, c.pixels, 8);
    EXPECT_EQ(input->OnSwipeUp, c.up);
    EXPECT_EQ(input->OnSwipeDown, c.down);
    EXPECT_EQ(input->OnSwipeLeft, c.left);
    EXPECT_EQ(input->OnSwipeRight, c.right);
}

// The two diagonals lie on sector borders. Up and right goes to the right sector, up and left
// stays with up, because each sector includes its lower edge and excludes its upper one.
INSTANTIATE_TEST_SUITE_P(Sectors, DragInputFlickTest,
                         ::testing::Values(FlickCase{"Up", {0, -160}, true, false, false, false},
                                           FlickCase{"Down", {0, 160}, false, true, false, false},
                                           FlickCase{"Left", {-160, 0}, false, false, true, false},
                                           FlickCase{"Right", {160, 0}, false, false, false, true},
                                           FlickCase{"ExactlyRightOfUpIsRight", {120, -120}, false, false, false, true},
                                           FlickCase{"ExactlyLeftOfUpIsUp", {-120, -120}, true, false, false, false},
                                           FlickCase{"TooShort", {0, -80}, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragInputTest, CheckSwipeMatchesAHalfOpenSectorAroundTheTarget) {
    // A swipe matches from 45 degrees below the target up to, but not including, 45 above, counted
    // around the full circle. So 405 against 90 wraps to 45, the lower edge, and matches, while
    // -136 against 270 wraps to 224, just under 225, and does not.
    struct Case {
        float swipe, target;
        bool match;
    } cases[] = {
        {0, 0, true},     {44.9f, 0, true},  {45, 0, false},     {-45, 0, true},    {-45.1f, 0, false},
        {45, 90, true},   {135, 90, false},  {135, 180, true},   {-180, 180, true}, {180, 180, true},
        {-90, 270, true}, {-135, 270, true}, {-136, 270, false}, {315, 0, true},    {405, 90, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input->CheckSwipe(c.swipe, c.target), c.match) << c.swipe << " vs " << c.target;
}

TEST_F(DragInputTest, ReleasingOverCancelCancelsInsteadOfFinishing) {
    Vec2 from{270, 700};
    Pointer::Press(from);
    // Forty frames are a third of a second, past the hold time, so the cancel zone is showing
    // before the finger heads for it.
    for (int i = 0; i < 40; ++i) Pointer::Frame();
    ASSERT_TRUE(cancel->activeSelf());
    // The zone was placed in canvas units, so its centre is converted to the pixels the pointer
    // uses.
    Vec2 over = ui->CenterOf(cancel);
    Slide(from, over - from, 6);
    Pointer::Release(over);
    EXPECT_TRUE(input->OnCancelDrag);
    EXPECT_FALSE(input->OnFinishDrag);
    EXPECT_FALSE(cancel->activeSelf());
    EXPECT_FALSE(line->enabled());
}

TEST_F(DragInputTest, LeavingThePanelFreezesTheFingerPointUntilItComesBack) {
    Vec2 from{270, 700};
    Pointer::Press(from);
    Slide(from, {-100, 0}, 4);
    // The last point inside the panel; both moves outside must leave it untouched.
    Vec2 frozen = input->endPosition->position().xy();
    Pointer::MoveTo({-40, 650});  // off the window
    EXPECT_TRUE(input->HasExitedTheScreen());
    Pointer::MoveTo({-80, 600});
    EXPECT_EQ(input->endPosition->position().xy(), frozen);
    Pointer::MoveTo({300, 400});
    EXPECT_FALSE(input->HasExitedTheScreen());
    // The return itself clears the exited flag, and this further move shows that the point follows
    // the finger again.
    Pointer::MoveTo({310, 390});
    EXPECT_NEAR(input->endPosition->position().x, World({310, 390}).x, 1e-4f);
}

TEST_F(DragInputTest, TheFingerPointIsClampedToTheCanvasRectangle) {
    // Position and size: x may run from -1 to 1 and y from -2 to 2. The drag goes far right and
    // up, so it ends at the corner (1, 2).
    input->canvas = {-1, -2, 2, 4};
    Pointer::Press({270, 480});
    Slide({270, 480}, {250, -400}, 5);
    EXPECT_FLOAT_EQ(input->endPosition->position().x, 1.0f);
    EXPECT_FLOAT_EQ(input->endPosition->position().y, 2.0f);
}

TEST_F(DragInputTest, AReleaseWithoutAPressDoesNothing) {
    // Calls the handler directly first, then repeats the release through the pointer, so both ways
    // in are covered.
    Engine::PointerEventData e;
    input->OnPointerUp(e);
    EXPECT_FALSE(input->OnFinishDrag);
    EXPECT_FALSE(input->OnCancelDrag);
    Pointer::Release({100, 100});
    EXPECT_FALSE(input->OnFinishDrag);
}

TEST_F(DragInputTest, InAIModeThePointerChangesNothingAndTheDirectionIsAsWritten) {
    input->isAI = true;
    // The length of (3, 4) is 5, so getting 3 and 4 back shows that the written direction is
    // returned without being normalized.
    input->AIDirection = {3, 4, 0};
    input->AIDistance = 2.5f;
    Pointer::Press({270, 700});
    Slide({270, 700}, {0, -200}, 8);
    // Waits past the hold time, so a hold would have begun if the pointer were being heeded.
    for (int i = 0; i < 40; ++i) Pointer::Frame();
    Pointer::Release({270, 500});
    EXPECT_FALSE(input->OnStartDrag || input->OnHoldStart || input->OnFinishDrag || AnySwipe());
    EXPECT_EQ(input->GetNormalizedDirection().x, 3.0f);
    EXPECT_EQ(input->GetNormalizedDirection().y, 4.0f);
    EXPECT_EQ(input->GetDistance(), 2.5f);
}

}  // namespace
