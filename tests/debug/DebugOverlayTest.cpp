// The developer overlay on the game's persistent root, as the splash scene builds it: the menu
// starts hidden and closed, slides open and shut with its toggle, shows the log only while open,
// runs its named actions, and opens from the key the deployment settings name.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/Logger.h"
#include "core/PersistentObject.h"
#include "debug/DebugLogView.h"
#include "debug/PerformanceGraph.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"

using Vintrel::PersistentObject;

namespace {

// Boots the whole title game for each test and reaches the overlay through the persistent root.
// The settings file is written during set-up and has to be in place before the boot; a test that
// needs other settings overwrites it first.
class DebugOverlayTest : public TestSupport::TitleGame {
protected:
    void SetUp() override {
        TitleGame::SetUp();
        // A development build's settings name the developer key; the shipped ones do not.
        TestSupport::WriteFile(dir.File("tables/settings.json"),
                               R"({ "storePageUrl": "https://example.invalid/store", "developerMenuKey": "F3" })");
        // Only the "rumble" kind adds to the count. The kind is turned into a string because
        // comparing two character pointers would compare addresses.
        Engine::Haptics::SetObserver([this](const char* kind, int) { vibrations += std::string(kind) == "rumble"; });
    }
    void TearDown() override {
        Engine::Haptics::SetObserver(nullptr);
        TitleGame::TearDown();
    }
    // The root exists only after a boot, so the helpers built on it must not be called earlier.
    PersistentObject& Root() { return *PersistentObject::instance; }
    Engine::RectTransform& Menu() { return *Root().debugMenu.Get(); }
    // Being active in the hierarchy also takes the parents into account, so a menu under a hidden
    // parent counts as hidden.
    bool MenuShown() { return Menu().gameObject().activeInHierarchy(); }
    bool LogShown() { return Root().logRect.Get()->activeInHierarchy(); }
    /// Presses a key for one frame, as the window reports it.
    void PressKey(const std::string& key) {
        // The input frame is opened before the key goes down, so the press belongs to the frame
        // stepped next. The release is followed by a frame of its own, so that a second call
        // counts as a new press.
        Engine::Input::NewFrame();
        Engine::Input::KeyDown(key);
        StepFrames(1);
        Engine::Input::KeyUp(key);
        TestSupport::Pointer::Frame();
    }
    /// Boots into the title scene with the menu shown (closed).
    void BootWithMenuShown() {
        WriteReturningPlayer(0);
        // A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(BootInto("Title"));
        Root().ShowDebugOptions();
        StepFrames(2);
    }

    int vibrations = 0;
};

TEST_F(DebugOverlayTest, AfterStartUpTheMenuIsHiddenAndOnceShownSitsClosedUntilTheFirstToggleOpensIt) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_NE(PersistentObject::instance, nullptr);
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(Root().isMenuOpened);
    EXPECT_FALSE(LogShown());
    // The result is empty when no such element can be found on screen, so it is read as a yes or
    // no.
    EXPECT_FALSE(Engine::EventSystem::LocateElement("DebugToggleBtn")) << "nothing of it on screen";

    Root().ShowDebugOptions();
    StepFrames(1);
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(Root().isMenuOpened);
    float height = Menu().rect().height;
    ASSERT_GT(height, 0);
    // The closed position is one full menu height below the open one at zero. The height is
    // measured here and used again after the second toggle.
    EXPECT_EQ(Menu().anchoredPosition, (Engine::Vec2{0, -height})) << "just below its anchor, out of view";
    EXPECT_FALSE(LogShown());

    ASSERT_TRUE(Click("DebugToggleBtn"));
    EXPECT_TRUE(Root().isMenuOpened);
    EXPECT_EQ(Menu().anchoredPosition, (Engine::Vec2{0, 0}));
    EXPECT_TRUE(LogShown());
    EXPECT_EQ(vibrations, 0) << "the toggle has no press feedback";

    ASSERT_TRUE(Click("DebugToggleBtn"));
    EXPECT_FALSE(Root().isMenuOpened);
    EXPECT_EQ(Menu().anchoredPosition, (Engine::Vec2{0, -height}));
    EXPECT_FALSE(LogShown());
}

TEST_F(DebugOverlayTest, TriggerFunctionCountsFromOneAndIgnoresIndicesWithoutAnAction) {
    BootWithMenuShown();
    auto* graph = Root().performanceGraph.Get();
    ASSERT_NE(graph, nullptr);
    // The list counts from zero and TriggerFunction from one, so entry 0 is the action that call 1
    // runs.
    ASSERT_EQ(Root().debugFunctions.at(0).Name, "Performance graph");
    EXPECT_FALSE(graph->shown);
    Root().TriggerFunction(1);
    EXPECT_TRUE(graph->shown);
    // Zero and a negative index lie below the range. The size plus one is the first index above
    // it: with three actions that is 4.
    for (int index : {0, -1, static_cast<int>(Root().debugFunctions.size()) + 1}) Root().TriggerFunction(index);
    EXPECT_TRUE(graph->shown) << "out-of-range indices run nothing";
    // The graph is on at this point, so one toggle has to switch it off.
    Root().ToggleGraphly();
    EXPECT_FALSE(graph->shown);
}

TEST_F(DebugOverlayTest, ActionButtonsShowTheirNamesAndRunTheirActionWithPressFeedback) {
    BootWithMenuShown();
    ASSERT_TRUE(Click("DebugToggleBtn"));
    StepSeconds(0.2);
    const auto& actions = Root().debugFunctions;
    ASSERT_EQ(actions.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        Engine::Transform* label = Menu().transform().Find("Actions/Action" + std::to_string(k) + "/Label");
        // Find gives null when a part of the path is missing, so the label is checked before it is
        // used.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->gameObject().GetComponent<Engine::Text>()->text, actions[static_cast<size_t>(k - 1)].Name);
    }
    // The name is checked first, so that a reordered list fails here and not in the level counts
    // below.
    ASSERT_EQ(actions[1].Name, "Unlock all levels");
    ASSERT_TRUE(Click("Action2"));
    EXPECT_EQ(vibrations, 1) << "the standard press feedback";
    // Levels are numbered from zero, so the highest index is one less than their count.
    EXPECT_EQ(Vintrel::GameManager::i->data.UnlockedLevels, LevelCount - 1) << "the highest level index";
    // The saved data is checked apart from the data in memory: the action has to write the save
    // itself and not leave it to a later moment.
    EXPECT_EQ(SavedPlayer().UnlockedLevels, LevelCount - 1) << "saved at once";
}

TEST_F(DebugOverlayTest, TheLogAreaShowsTheNewestLinesOfTheLoggersOnScreenLog) {
    BootWithMenuShown();
    ASSERT_TRUE(Click("DebugToggleBtn"));
    Vintrel::Logger::LogInfo("rope check");
    StepFrames(1);
    auto* text = Root().logRect.Get()->transform().Find("LogText")->gameObject().GetComponent<Engine::Text>();
    const std::string& shown = text->text;
    // The size is checked first because size() - 10 is unsigned: on a shorter text it would wrap
    // to a huge position and substr would throw.
    ASSERT_GE(shown.size(), 10u);
    // Only the last ten characters, the length of "rope check", are compared, as other records may
    // stand above it.
    EXPECT_EQ(shown.substr(shown.size() - 10), "rope check");
    EXPECT_NE(shown.front(), '\n');
}

TEST_F(DebugOverlayTest, TheDeveloperKeyShowsAndTogglesTheMenu) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    // From the hidden state a single press does two things: it shows the menu and opens it. Later
    // presses only open and close it.
    PressKey("F3");
    EXPECT_TRUE(MenuShown());
    EXPECT_TRUE(Root().isMenuOpened);
    EXPECT_TRUE(LogShown());
    PressKey("F3");
    EXPECT_TRUE(MenuShown()) << "closing leaves the toggle tab in view";
    EXPECT_FALSE(Root().isMenuOpened);
    // A key other than the one in the settings leaves the closed menu closed.
    PressKey("F4");
    EXPECT_FALSE(Root().isMenuOpened);
}

TEST_F(DebugOverlayTest, WithoutADeveloperKeyInTheSettingsNoKeyReachesTheMenu) {
    // A release build's settings leave the key out.
    TestSupport::WriteFile(dir.File("tables/settings.json"), R"({ "storePageUrl": "https://example.invalid/store" })");
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    // Each key is pressed in turn without a reset, so one of them reaching the menu would still
    // show in the checks after the loop.
    for (const char* key : {"F3", "F1", "Escape"}) PressKey(key);
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(Root().isMenuOpened);
}

TEST_F(DebugOverlayTest, TheOverlayOpenWithTheGraph) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    Vintrel::Logger::LogInfo("Developer overlay open");
    // The menu is opened with the key, while the graph is switched on through the first action.
    // The second of running time that follows gives the graph frames to draw.
    PressKey("F3");
    Root().TriggerFunction(1);
    StepSeconds(1.0);
    std::string file = Screenshot("debug-overlay");
    EXPECT_FALSE(file.empty());
    // The menu's see-through Ink panel over the bottom of the screen, its Ember action buttons,
    // and the graph's Moss bars at the top left (frames well inside the budget).
    auto* graph = Root().performanceGraph.Get();
    ASSERT_TRUE(graph->shown);
    // The point lies 8 pixels in from the graph's right edge and 6 up from its bottom edge.
    Engine::Rgba8 bar = Pixel(static_cast<int>(graph->position.x + graph->size.x - 8),
                              static_cast<int>(graph->position.y + graph->size.y - 6));
    // Green only has to be the strongest channel, which leaves room for blending with the scene
    // behind. The casts to int make the message print numbers, as byte-sized channels would print
    // as characters.
    EXPECT_TRUE(bar.g > bar.r && bar.g > bar.b) << int(bar.r) << "," << int(bar.g) << "," << int(bar.b);
    std::optional<Engine::Vec2> action = Engine::EventSystem::LocateElement("Action1");
    ASSERT_TRUE(action);
    // The point is 150 pixels left of the button's centre. The limits leave slack around the Ember
    // colour, whose red is 232 and blue 59.
    Engine::Rgba8 button = Pixel(static_cast<int>(action->x) - 150, static_cast<int>(action->y));
    EXPECT_GT(button.r, 200);
    EXPECT_LT(button.b, 110);
    Engine::Rgba8 panel = Pixel(10, Engine::Screen::DefaultHeight - 10);
    // The three channels add up as ints, so the sum cannot overflow a byte.
    EXPECT_LT(panel.r + panel.g + panel.b, 200) << "the dark panel";
}

TEST_F(DebugOverlayTest, TheLogAreaScrollsBackThroughEveryRecordUnderAFinger) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    PressKey("F3");
    StepSeconds(0.5);
    auto* view = Root().logRect.Get()->GetComponent<Vintrel::DebugLogView>();
    ASSERT_NE(view, nullptr);
    for (int k = 1; k <= 80; ++k) Vintrel::Logger::LogInfo("Test record " + std::to_string(k) + " of 80");
    TestSupport::Pointer::Frame();
    int lines = view->LineCount();
    // Start-up records come before the eighty, so the total is not fixed, and the checks below
    // count from the newest record.
    ASSERT_GE(lines, 80) << "the start-up records and all eighty";

    // A finger drags the log down twice by 20 lines (window pixels: the canvas is 1080 units wide).
    float scale = static_cast<float>(Engine::Screen::Width()) / 1080.0f;
    std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement("LogRect");
    ASSERT_TRUE(at);
    // The finger starts 150 canvas units above the centre of the log area, as each drag then runs
    // 20 lines down.
    Engine::Vec2 start = *at - Engine::Vec2{0, 150 * scale};
    float step = view->LineHeight() * scale;
    // Both drags start at the same point, so the second has to add to the distance the first one
    // left: 20 + 20 = 40.
    for (int drag = 0; drag < 2; ++drag) {
        TestSupport::Pointer::Press(start);
        for (int k = 1; k <= 20; ++k) TestSupport::Pointer::MoveTo(start + Engine::Vec2{0, k * step});
        TestSupport::Pointer::Release(start + Engine::Vec2{0, 20 * step});
    }
    StepSeconds(0.2);
    EXPECT_EQ(view->ScrollBack(), 40) << "well past the last 24 lines";
    auto* text = Root().logRect.Get()->transform().Find("LogText")->gameObject().GetComponent<Engine::Text>();
    // Record 80 is the newest, so 40 back puts record 40 on the bottom line. This holds only while
    // nothing else is logged after the loop.
    int last = 80 - 40;
    std::string wanted = "Test record " + std::to_string(last) + " of 80";
    ASSERT_GE(text->text.size(), wanted.size());
    EXPECT_EQ(text->text.substr(text->text.size() - wanted.size()), wanted) << "the bottom line is 40 back";
    auto* position = Root().logRect.Get()->transform().Find("LogPosition")->gameObject().GetComponent<Engine::Text>();
    // Only the start of the label is compared, because the numbers after it depend on how many
    // start-up records there were.
    EXPECT_EQ(position->text.substr(0, 6), "Lines ");
    EXPECT_FALSE(Screenshot("debug-log-scrolled").empty());
}

}  // namespace

namespace {

/// The game's own settings, as shipped: no key and no tab reach the developer menu.
class ShippedDeveloperMenuTest : public TestSupport::TitleGame {};

// The settings stay as shipped here, since this fixture does not write its own. The key steps are
// spelled out because the helper for them belongs to the other fixture.
TEST_F(ShippedDeveloperMenuTest, TheShippedDataKeepsTheDeveloperMenuOff) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    for (const char* key : {"F3", "F1", "F12", "Escape"}) {
        Engine::Input::NewFrame();
        Engine::Input::KeyDown(key);
        StepFrames(1);
        Engine::Input::KeyUp(key);
        TestSupport::Pointer::Frame();
    }
    ASSERT_NE(PersistentObject::instance, nullptr);
    // The menu object exists in the shipped game too, so the check is that it is inactive, not
    // that it is absent.
    EXPECT_FALSE(PersistentObject::instance->debugMenu.Get()->gameObject().activeInHierarchy());
    EXPECT_FALSE(Engine::EventSystem::LocateElement("DebugToggleBtn")) << "no developer tab over the version label";
    // The count is still the one written before the boot, so no key press ran the unlocking
    // action.
    EXPECT_EQ(Vintrel::GameManager::i->data.UnlockedLevels, 0);
}

}  // namespace
