/*
 * Drives a text input field with simulated taps, typing and key presses, then checks its text,
 * focus, label, placeholder and callbacks. The fixture builds the field with two text children,
 * plus a separate picture to tap away on. Its listeners append to changes and ends, which the
 * tests compare as whole sequences, so an extra or missing callback fails too. Typed text reaches
 * the field only after a tap has given it the focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class InputFieldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<UIBuilder>(NewScene());
        GameObject* root = &ui->Picture("Name", {0, 0}, {600, 100})->gameObject();
        label = ui->Element("Text", {0, 0}, {580, 90}, root)->AddComponent<Text>();
        // Both texts lie over the middle of the root's picture, where the tests tap, so they are
        // taken out of hit testing to leave the tap to the field.
        label->raycastTarget = false;
        hint = ui->Element("Placeholder", {0, 0}, {580, 90}, root)->AddComponent<Text>();
        hint->text = "Your name";
        hint->raycastTarget = false;
        field = root->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        elsewhere = ui->Picture("Elsewhere", {0, 600}, {200, 200});
        Pointer::Frame();
    }
    void TearDown() override {
        // The builder was made on a scene from the base fixture, so it is released before that
        // fixture is torn down.
        ui.reset();
        EngineTest::TearDown();
    }
    void Type(const std::string& text) {
        Input::NewFrame();
        Input::TypeText(text);
        Loop().Frame(Pointer::FrameDt);
    }
    void Key(const std::string& name) {
        Input::NewFrame();
        Input::KeyDown(name);
        Loop().Frame(Pointer::FrameDt);
        // The key goes up only after the frame has run, so it is still down while the frame
        // handles input.
        Input::KeyUp(name);
    }
    std::unique_ptr<UIBuilder> ui;
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    Image* elsewhere = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingGoesToTheFieldOnlyWhileItHasTheFocus) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(hint->enabled());

    Pointer::Tap(ui->CenterOf(&field->gameObject()));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), &field->gameObject());
    Type("Ann");
    Type("é");
    EXPECT_EQ(field->text(), "Anné");
    EXPECT_EQ(label->text, "Anné");
    EXPECT_FALSE(hint->enabled());  // the placeholder hides once there is text
    Key("Backspace");               // a whole character, not a byte
    EXPECT_EQ(field->text(), "Ann");
    Key("Return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
    // One entry per Type call and one for Backspace; Return ends the edit without reporting a
    // change.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Anné", "Ann"}));
    Type("more");
    EXPECT_EQ(field->text(), "Ann");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditAndEscapeRestoresTheText) {
    field->SetText("Bo");
    Pointer::Tap(ui->CenterOf(&field->gameObject()));
    Type("b");
    Pointer::Tap(ui->CenterOf(&elsewhere->gameObject()));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
    EXPECT_EQ(ends, (std::vector<std::string>{"Bob"}));

    Pointer::Tap(ui->CenterOf(&field->gameObject()));
    Type("by");
    Key("Escape");
    EXPECT_EQ(field->text(), "Bob");
    // Escape puts back the text the field had when it was tapped, dropping "by", and still ends
    // the edit, so "Bob" is reported a second time.
    EXPECT_EQ(ends, (std::vector<std::string>{"Bob", "Bob"}));
}

TEST_F(InputFieldTest, CodeSetsTheTextWithinTheLimit) {
    field->characterLimit = 4;
    field->SetText("Climber");
    EXPECT_EQ(field->text(), "Clim");
    EXPECT_EQ(label->text, "Clim");
    // Clearing the text this way still brings the placeholder back, but adds nothing to changes.
    field->SetTextWithoutNotify("");
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Clim"}));
    field->interactable = false;
    Pointer::Tap(ui->CenterOf(&field->gameObject()));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
