/*
 * Drives a toggle through simulated taps and through its setters, and checks its state, the alpha
 * of the checkmark image and the notifications side by side. SetUp builds a fresh toggle in a new
 * scene and appends the value passed to each onValueChanged call to a list, so a test can compare
 * the order of the notifications as well as their number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class ToggleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<UIBuilder>(NewScene());
        GameObject* root = &ui->Picture("Mute", {0, 0}, {120, 120})->gameObject();
        check = ui->Picture("Checkmark", {0, 0}, {80, 80}, root);
        // The checkmark lies over the centre of the toggle, which is where the tests tap, so it is
        // taken out of raycasts and does not catch the tap itself.
        check->raycastTarget = false;
        toggle = root->AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->onValueChanged.AddListener([this](bool on) { changes.push_back(on); });
    }
    void TearDown() override {
        ui.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<UIBuilder> ui;
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    std::vector<bool> changes;
};

TEST_F(ToggleTest, ClicksFlipTheStateAndShowTheCheckmarkWhileOn) {
    Vec2 at = ui->CenterOf(&toggle->gameObject());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(check->stateAlpha, 1);
    Pointer::Tap(at);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(check->stateAlpha, 0);
    Pointer::Tap(at);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(check->stateAlpha, 1);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, CodeSetsTheStateWithOrWithoutListeners) {
    toggle->SetIsOn(true);  // unchanged
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(check->stateAlpha, 0);
    // Of the three setter calls this is the one that must be recorded: the first changed nothing
    // and the second changed the state silently.
    toggle->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    toggle->interactable = false;
    Pointer::Tap(ui->CenterOf(&toggle->gameObject()));
    EXPECT_TRUE(toggle->isOn());
}

}  // namespace
