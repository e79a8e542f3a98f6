/*
 * Checks a button from input to effect: how clicks reach its listeners, when it counts as
 * interactable, and which tint its target graphic shows. The fixture builds a scene holding one
 * button named Play, and the tests drive it through a parsed script, simulated pointer calls or a
 * direct Press. Tints are compared after a frame or pointer step has run, so that the control had
 * its chance to update them. Builder positions are canvas units with y up from the centre, while
 * pointer positions are window pixels with y down, two units to a pixel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/platform/Console.h"
#include "engine/platform/Input.h"
#include "engine/platform/Script.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class ButtonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<UIBuilder>(NewScene());
        image = ui->Picture("Play", {0, -300}, {400, 160});
        button = image->gameObject().AddComponent<Button>();
    }
    void TearDown() override {
        // The builder goes before the base teardown, the reverse of the order in which SetUp made
        // them.
        ui.reset();
        EngineTest::TearDown();
    }
    /// Runs a script as the headless app does: input first, then the frame.
    void RunScript(const std::string& text, double seconds) {
        std::string error;
        auto actions = ParseScript(text, &error);
        // A failed ASSERT returns from this helper only; the calling test runs on to its own
        // checks.
        ASSERT_TRUE(actions) << error;
        ScriptPlayer player(std::move(*actions));
        double end = Time().RealTimeSinceStart() + seconds;
        while (Time().RealTimeSinceStart() < end) {
            Input::NewFrame();
            // The player is given the time at the end of the coming frame, one FrameDt ahead of
            // the clock, so input due within that frame is in place before Frame runs. The loop
            // ends only because Frame moves real time on.
            player.Update(Time().RealTimeSinceStart() + Pointer::FrameDt);
            Loop().Frame(Pointer::FrameDt);
        }
    }
    std::unique_ptr<UIBuilder> ui;
    Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, AScriptedClickByNameRunsTheListenersUntilTheyAreCleared) {
    int plays = 0, others = 0;
    button->onClick.AddListener([&] { ++plays; });
    // AddListener returns an id, and keeping it is what lets this listener be removed later while
    // the other stays.
    int other = button->onClick.AddListener([&] { ++others; });
    RunScript(R"({"at": 0.05, "click": "Play"})", 0.2);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(others, 1);

    button->onClick.RemoveListener(other);
    RunScript(R"({"at": 0.0, "click": "Play"})", 0.1);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(others, 1);

    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    RunScript(R"({"at": 0.0, "click": "Play"})", 0.1);
    EXPECT_EQ(plays, 2);
}

TEST_F(ButtonTest, TheLocatorFindsTheTopmostActiveElementOfAName) {
    ui->Picture("Twin", {-300, 0}, {100, 100});
    Image* upper = ui->Picture("Twin", {300, 0}, {100, 100});
    EXPECT_EQ(EventSystem::LocateElement("Twin"), std::optional<Vec2>(ui->CenterOf(&upper->gameObject())));
    upper->gameObject().SetActive(false);
    // With the upper one inactive the search falls back to the first Twin: 300 units left of the
    // centre is 150 pixels, which gives (120, 480).
    EXPECT_EQ(EventSystem::LocateElement("Twin"), std::optional<Vec2>(Vec2{270 - 150, 480}));
    EXPECT_EQ(EventSystem::LocateElement("Missing"), std::nullopt);

    std::vector<std::string> warnings;
    Console::SetSink([&](ConsoleLevel level, const std::string& line) {
        // Only warnings are kept, so that lines of other levels can't upset the exact comparison
        // below.
        if (level == ConsoleLevel::Warning) warnings.push_back(line);
    });
    RunScript(R"({"at": 0.0, "click": "Missing"})", 0.05);
    EXPECT_EQ(warnings, std::vector<std::string>{"script click: no UI element named Missing"});
}

TEST_F(ButtonTest, AButtonThatIsNotInteractableIgnoresClicks) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Vec2 at = ui->CenterOf(&image->gameObject());

    button->interactable = false;
    Pointer::Tap(at);
    EXPECT_EQ(clicks, 0);

    // The button's own flag is on again, so from here a refused click can only come from the
    // group.
    button->interactable = true;
    auto* group = ui->root->AddComponent<CanvasGroup>();
    group->interactable = false;  // a group above turns it off too
    Pointer::Tap(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsInteractable());

    group->interactable = true;
    Pointer::Tap(at);
    EXPECT_EQ(clicks, 1);
}

// The control looks its groups up again only when something changed: every kind of change
// between two frames must still reach its tint, as if it walked its groups every frame.
TEST_F(ButtonTest, TheTintFollowsEveryChangeToTheGroupsAboveWhileRunning) {
    const Color disabled = button->colors.disabledColor;
    GameObject* holder = ui->Element("Holder", {0, 0}, {1080, 1920});
    auto* outer = ui->root->AddComponent<CanvasGroup>();
    Image* other = ui->Picture("Other", {0, 300}, {100, 100});
    struct Step {
        const char* what;
        std::function<void()> change;
        bool interactable;
    };
    // Filled in by the steps that create the groups. The lambdas capture these by reference, so
    // they read the pointers when a step runs, not when the list is built.
    CanvasGroup* inner = nullptr;
    CanvasGroup* second = nullptr;
    // The steps build on each other, so their order matters. When the inner group is turned on,
    // for instance, the outer one is still off from the step before, and the true result shows
    // that ignoreParentGroups cuts it out. Once outer is destroyed no later step may use its
    // pointer.
    std::vector<Step> steps = {
        {"group above switched off", [&] { outer->interactable = false; }, false},
        {"group above switched on", [&] { outer->interactable = true; }, true},
        {"group added on the control",
         [&] { (inner = button->gameObject().AddComponent<CanvasGroup>())->interactable = false; }, false},
        {"that group ignores its parents but is off",
         [&] {
             outer->interactable = false;
             inner->ignoreParentGroups = true;
         },
         false},
        {"and turned on", [&] { inner->interactable = true; }, true},
        {"no longer ignoring", [&] { inner->ignoreParentGroups = false; }, false},
        {"the group above disabled", [&] { outer->SetEnabled(false); }, true},
        {"enabled again", [&] { outer->SetEnabled(true); }, false},
        {"the group above destroyed", [&] { Destroy(outer); }, true},
        {"moved under a holder with a closed group",
         [&] {
             (second = holder->AddComponent<CanvasGroup>())->interactable = false;
             button->transform().SetParent(&holder->transform());
         },
         false},
        {"moved back out", [&] { button->transform().SetParent(&ui->root->transform()); }, true},
        {"the control itself switched off", [&] { button->interactable = false; }, false},
    };
    Pointer::Frame();
    EXPECT_EQ(image->stateTint, Color::White());
    for (const Step& step : steps) {
        step.change();
        Pointer::Frame();
        EXPECT_EQ(button->IsInteractable(), step.interactable) << step.what;
        EXPECT_EQ(image->stateTint, step.interactable ? Color::White() : disabled) << step.what;
    }

    // A new target graphic takes the tint from the next frame; the old one keeps what it had.
    button->targetGraphic = other;
    // The last step left the control off, so the new graphic starts with the disabled colour.
    Pointer::Frame();
    EXPECT_EQ(other->stateTint, disabled);
    button->interactable = true;
    Pointer::Frame();
    EXPECT_EQ(other->stateTint, Color::White());
    EXPECT_EQ(image->stateTint, disabled);

    // Switched off, the control still answers for the groups above it.
    button->gameObject().SetActive(false);
    // The older group on the holder is opened and a closed one added beside it, so the answer can
    // only come from a group the button met after it was switched off.
    second->interactable = true;
    holder->AddComponent<CanvasGroup>()->interactable = false;
    button->transform().SetParent(&holder->transform());
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(ButtonTest, TheTargetGraphicShowsTheStateTint) {
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    Vec2 at = ui->CenterOf(&image->gameObject());
    Pointer::Frame();
    EXPECT_EQ(image->stateTint, Color::White());
    Pointer::Press(at);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(image->stateTint, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Window y grows downwards and the button is 80 pixels tall, so 300 pixels lower is well
    // outside it.
    Pointer::MoveTo(at + Vec2{0, 300});  // off the button while held: not pressed-looking
    EXPECT_EQ(image->stateTint, Color::White());
    // The press is still held, so coming back restores the pressed look without a new press.
    Pointer::MoveTo(at);
    EXPECT_EQ(image->stateTint, (Color{0.5f, 0.5f, 0.5f, 1}));
    Pointer::Release(at);
    EXPECT_EQ(image->stateTint, button->colors.highlightedColor);  // the mouse is still over it
    Pointer::MoveTo({5, 5});
    EXPECT_EQ(image->stateTint, Color::White());

    button->interactable = false;
    Pointer::Frame();
    EXPECT_EQ(image->stateTint, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    // The alpha of the tint reaches the colour that is drawn, not just its red, green and blue.
    EXPECT_EQ(image->DrawColor({}).a, 0.5f);
}

TEST_F(ButtonTest, AListenerMayClearTheListenersWhileTheyRun) {
    int first = 0, second = 0;
    // This listener removes itself while it is running, so Press has to cope with its list being
    // emptied and refilled in the middle of a call.
    button->onClick.AddListener([&] {
        ++first;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] { ++second; });
    });
    button->Press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // added during the click: runs from the next one
    // The first listener is gone by now, so only its replacement runs.
    button->Press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
