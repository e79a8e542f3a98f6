// The tab button: its caption, the index it reports, and a state that only its owner changes.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"
#include "ui/ToggleButton.h"

namespace {

// Builds a tab by hand from a picture, a button and a label, and ties them together through the
// tab's own fields.
class ToggleButtonTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<TestSupport::UIBuilder>(NewScene());
        image = ui->Picture("Tab", {0, 0}, {300, 120});
        button = image->gameObject().AddComponent<Engine::Button>();
        Engine::GameObject* label = ui->Element("Label", {0, 0}, {280, 100}, &image->gameObject());
        caption = label->AddComponent<Engine::Text>();
        tab = image->gameObject().AddComponent<Vintrel::ToggleButton>();
        tab->button = button;
        tab->categoryTxt = caption;
        // Red and blue are easy to tell apart, so the picture's colour shows which state is on.
        tab->activeColor = {1, 0, 0, 1};
        tab->normalColor = {0, 0, 1, 1};
        StepFrames(1);
    }
    std::unique_ptr<TestSupport::UIBuilder> ui;
    Engine::Image* image = nullptr;
    Engine::Button* button = nullptr;
    Engine::Text* caption = nullptr;
    Vintrel::ToggleButton* tab = nullptr;
};

// Just the first letter is raised, so "tEnnis" becomes "TEnnis", and an empty name stays empty. No
// callback is needed because nothing is pressed.
TEST_F(ToggleButtonTest, TheCaptionStartsWithACapitalAndTheRestIsKept) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"pants", "Pants"}, {"hat", "Hat"}, {"Levels", "Levels"}, {"tEnnis", "TEnnis"}, {"", ""}};
    for (auto c : cases) {
        tab->Init(c.name, false, 0, nullptr);
        EXPECT_EQ(caption->text, c.shown) << c.name;
    }
}

// A press calls back with the index given to Init, here 4. The look changes when the owner calls
// ChangeActiveState.
TEST_F(ToggleButtonTest, APressReportsTheIndexAndLeavesTheStateToTheOwner) {
    std::vector<int> reported;
    tab->Init("shirt", true, 4, [&](int index) { reported.push_back(index); });
    EXPECT_EQ(image->color, tab->activeColor);
    TestSupport::Pointer::Tap(ui->CenterOf(&image->gameObject()));
    EXPECT_EQ(reported, std::vector<int>{4});
    EXPECT_TRUE(tab->IsShownActive()) << "pressing does not change its own state";
    tab->ChangeActiveState(false);
    EXPECT_EQ(image->color, tab->normalColor);
    // Wiring again replaces the earlier callback.
    tab->Init("shirt", false, 2, [&](int index) { reported.push_back(index * 10); });
    TestSupport::Pointer::Tap(ui->CenterOf(&image->gameObject()));
    // The second callback multiplies by ten, so index 2 arrives as 20. If the first were still
    // wired, a plain 2 would be in the list as well.
    EXPECT_EQ(reported, (std::vector<int>{4, 20}));
}

}  // namespace
