// Escape and Android's Back close the modal shown last, one per press, through its own close
// button; a close button that is hidden is not pressed and nothing under it closes instead.
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"
#include "ui/BackKeyClose.h"

namespace {

class BackKeyCloseTest : public TestSupport::EngineTest {
protected:
    struct Modal {
        Engine::GameObject* root = nullptr;
        Engine::Button* close = nullptr;
        int presses = 0;
    };
    /// A modal whose close button hides it.
    void Make(TestSupport::UIBuilder& ui, const std::string& name, Modal& m) {
        m.root = ui.Element(name, {0, 0}, {600, 600});
        Engine::GameObject* button = &ui.Picture(name + "CloseBtn", {0, 0}, {100, 100}, m.root)->gameObject();
        m.close = button->AddComponent<Engine::Button>();
        m.close->onClick.AddListener([&m] {
            ++m.presses;
            m.root->SetActive(false);
        });
        m.root->AddComponent<Vintrel::BackKeyClose>()->closeButton = m.close;
        m.root->SetActive(false);
    }
    void Press(const char* key) {
        Engine::Input::NewFrame();
        Engine::Input::KeyDown(key);
        StepFrames(1);
        Engine::Input::NewFrame();
        Engine::Input::KeyUp(key);
        StepFrames(1);
    }
};

TEST_F(BackKeyCloseTest, ThePressClosesTheModalShownLastAndOnlyThatOne) {
    TestSupport::UIBuilder ui(NewScene());
    Modal a, b;
    Make(ui, "A", a);
    Make(ui, "B", b);
    b.root->SetActive(true);
    a.root->SetActive(true);  // shown last: on top
    StepFrames(1);
    EXPECT_EQ(Vintrel::BackKeyClose::Top(), a.root->GetComponent<Vintrel::BackKeyClose>());
    Press("Escape");
    EXPECT_EQ(a.presses, 1);
    EXPECT_FALSE(a.root->activeSelf());
    EXPECT_EQ(b.presses, 0) << "one press closes one modal";
    EXPECT_TRUE(b.root->activeSelf());
    Press("AC Back");
    EXPECT_EQ(b.presses, 1);
    EXPECT_EQ(Vintrel::BackKeyClose::Top(), nullptr);
    Press("Escape");
    EXPECT_EQ(a.presses + b.presses, 2) << "nothing shown, nothing pressed";
}

TEST_F(BackKeyCloseTest, AHiddenCloseButtonIsNotPressedAndTheModalBelowStays) {
    TestSupport::UIBuilder ui(NewScene());
    Modal below, top;
    Make(ui, "Below", below);
    Make(ui, "Top", top);
    below.root->SetActive(true);
    top.root->SetActive(true);
    top.close->gameObject().SetActive(false);  // an advert that may not close yet
    StepFrames(1);
    Press("Escape");
    EXPECT_EQ(top.presses, 0);
    EXPECT_TRUE(top.root->activeSelf());
    EXPECT_EQ(below.presses, 0) << "the key belongs to the modal on top";
    top.close->gameObject().SetActive(true);
    Press("Escape");
    EXPECT_EQ(top.presses, 1);
    EXPECT_TRUE(below.root->activeSelf());
}

}  // namespace
