/*
 * Taps a debug button through the pointer and checks its caption, its action and its vibration.
 * The fixture puts an engine button and the debug button on one picture, lays a label over it and
 * wires the three together. Init then supplies the name and the action, a tap at the picture's
 * centre runs it, and an observer notes the length of each buzz.
 */
#include <gtest/gtest.h>

#include "debug/DebugButton.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using Vintrel::DebugButton;
using Vintrel::DebugEvents;

namespace {

class DebugButtonTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<TestSupport::UIBuilder>(NewScene());
        Engine::Image* face = ui->Picture("Action", {0, 0}, {600, 100});
        button = face->gameObject().AddComponent<Engine::Button>();
        Engine::GameObject* caption = ui->Element("Label", {0, 0}, {600, 100}, &face->gameObject());
        label = caption->AddComponent<Engine::Text>();
        // The label covers the whole button face, so it must not take the pointer hits meant for
        // the button beneath.
        label->raycastTarget = false;
        debugButton = face->gameObject().AddComponent<DebugButton>();
        debugButton->button = button;
        debugButton->text = label;
        Engine::Haptics::SetObserver([this](const char*, int ms) { buzzes.push_back(ms); });
        StepFrames(1);
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the fixture goes away; a
        // later vibration would otherwise call into a destroyed object.
        Engine::Haptics::SetObserver(nullptr);
        EngineTest::TearDown();
    }
    // The listener keeps the raw pointer, so the counter has to outlive every tap on the button.
    static DebugEvents Action(const std::string& name, int* counter) {
        DebugEvents e;
        e.Name = name;
        e.debugEvent.listeners.AddListener([counter] { ++*counter; });
        return e;
    }
    void Tap() { TestSupport::Pointer::Tap(ui->CenterOf(&button->gameObject())); }

    std::unique_ptr<TestSupport::UIBuilder> ui;
    Engine::Button* button = nullptr;
    Engine::Text* label = nullptr;
    DebugButton* debugButton = nullptr;
    std::vector<int> buzzes;
};

TEST_F(DebugButtonTest, InitShowsTheNameAndEveryPressRunsTheActionWithThePressFeedback) {
    int runs = 0;
    debugButton->Init(Action("Save now", &runs));
    EXPECT_EQ(label->text, "Save now");
    // Init only shows the name and stores the action; nothing runs until a tap.
    EXPECT_EQ(runs, 0);
    Tap();
    Tap();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(buzzes, (std::vector<int>{30, 30}));
}

TEST_F(DebugButtonTest, ASecondInitReplacesTheFirstAction) {
    int first = 0, second = 0;
    debugButton->Init(Action("One", &first));
    debugButton->Init(Action("Two", &second));
    Tap();
    // Had the second Init added its listener beside the old one, this tap would have raised both
    // counters.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(label->text, "Two");
}

TEST_F(DebugButtonTest, WithoutAPersistentRootAnIndexedButtonStaysUnwired) {
    auto* other = ui->Picture("Other", {0, 300}, {600, 100});
    auto* otherButton = other->gameObject().AddComponent<Engine::Button>();
    auto* indexed = other->gameObject().AddComponent<DebugButton>();
    indexed->button = otherButton;
    // The index names an action on the persistent root. None exists in this fixture, so after a
    // frame the click event must still have no listener.
    indexed->functionIndex = 1;
    StepFrames(1);
    EXPECT_EQ(otherButton->onClick.ListenerCount(), 0u);
}

}  // namespace
