/*
 * Drives the game's pop-up through its static calls and its buttons, and checks what it shows,
 * when it can be closed and in which order its callbacks run. Static calls go to the one
 * registered instance, so the fixture loads the template and runs Init before a test shows
 * anything. A show scales the box in and then unlocks the close button if closing is allowed; an
 * answer or the close button starts a closing tween, and the box is hidden when that ends.
 * Observers collect vibrations and opened addresses for the tests to compare.
 */
#include <gtest/gtest.h>

#include "core/StaticFunctions.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/UrlOpener.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"
#include "ui/PopUp.h"

using namespace Engine;
using Vintrel::PopUp;
using Vintrel::PopUpData;

namespace {

/// The game's pop-up (its template) in a scene of its own, registered and wired.
class PopUpTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& scene = NewScene();
        GameObject* root = SceneLoader::InstantiateTemplate("templates/PopUp.json", scene, nullptr);
        ASSERT_NE(root, nullptr);
        pop = root->GetComponent<PopUp>();
        ASSERT_NE(pop, nullptr);
        // Registers this box as the target of the static calls. That takes effect only while no
        // other instance is registered, so a box left over from an earlier test would break the
        // ones that follow.
        pop->Init();
        // Keeps the duration alone, so a test can tell from the list both how many vibrations
        // there were and how long each lasted.
        Haptics::SetObserver([this](const char*, int ms) { rumbles.push_back(ms); });
        UrlOpener::SetObserver([this](const std::string& url, bool) { opened.push_back(url); });
    }
    float Scale() const { return pop->Holder->transform().localScale.x; }
    float TintAlpha() const { return pop->Tint->color.a; }
    bool CloseUsable() const { return pop->CloseBtn->interactable; }
    bool Active(const Component* c) const { return c->gameObject().activeSelf(); }
    // The heading line, the picture area and the answer row are switched through the object that
    // holds them, so this reads the parent's own flag whatever the child's says.
    bool ParentActive(const Component* c) const { return c->gameObject().ParentObject()->activeSelf(); }
    /// Shows a message with a heading and both answers; counts the answers.
    void ShowQuestion(const std::string& message, bool canClose = true) {
        PopUp::ShowPopUp(
            message, "", [this] { ++yes; }, "Yes", [this] { ++no; }, "No", canClose, "Question");
    }

    PopUp* pop = nullptr;
    int yes = 0, no = 0;
    std::vector<int> rumbles;
    std::vector<std::string> opened;
};

TEST_F(PopUpTest, InitRegistersTheFirstInstanceOnly) {
    EXPECT_EQ(PopUp::i, pop);
    GameObject* other = SceneLoader::InstantiateTemplate("templates/PopUp.json", *pop->gameObject().scene(), nullptr);
    other->GetComponent<PopUp>()->Init();
    EXPECT_EQ(PopUp::i, pop);
}

TEST_F(PopUpTest, ShowingFillsTheBoxAndScalesItInOnRealTimeWhilePaused) {
    // At scale 0 the game clock stands still while StepSeconds still advances real time, so any
    // movement below must come from tweens on real time.
    Time().SetTimeScale(0);
    EXPECT_FALSE(pop->IsShown());
    ShowQuestion("Keep climbing?");
    EXPECT_TRUE(pop->IsShown());
    EXPECT_FLOAT_EQ(Scale(), 0);
    EXPECT_FLOAT_EQ(TintAlpha(), 0);
    EXPECT_FALSE(CloseUsable());
    EXPECT_EQ(pop->InfoTxt->text, "Keep climbing?");
    EXPECT_EQ(pop->HeadingText->text, "Question");
    EXPECT_EQ(pop->YesTxt->text, "Yes");
    EXPECT_EQ(pop->NoTxt->text, "No");
    StepSeconds(0.25);
    EXPECT_GT(TintAlpha(), 0.1f);
    EXPECT_LT(TintAlpha(), 0.5f);
    EXPECT_FALSE(CloseUsable()) << "usable only once the box has appeared";
    // 0.25 + 0.3 = 0.55 s covers the whole opening, so the end values can be compared exactly.
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(TintAlpha(), 0.5f);
    EXPECT_TRUE(CloseUsable());
    EXPECT_EQ(Time().Time(), 0.0) << "the game clock never moved";

    pop->ClosePop();
    // The time scale is still 0 here, so the close is shown to run on real time as well.
    EXPECT_TRUE(Tweens::IsTweening("closePop"));
    StepSeconds(0.55);
    EXPECT_FALSE(pop->IsShown());
    EXPECT_FLOAT_EQ(Scale(), 0);
}

TEST_F(PopUpTest, LinesAndButtonsShowByWhatWasGiven) {
    using Text = std::optional<std::string>;
    // An absent caption and an empty one both hide their button or heading, but differ for the
    // answer row, which goes only when both answers are absent. So "" twice gives a row without
    // buttons, while nullopt twice gives no row at all.
    struct Case {
        const char* name;
        Text heading, yesText, noText;
        bool headingLine, yesBtn, noBtn, row;
    } cases[] = {
        {"everything", "Hello", "Yes", "No", true, true, true, true},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, false, false, false, false},
        {"empty captions", "", "", "", false, false, false, true},
        {"answer only", "Hi", "OK", std::nullopt, true, true, false, true},
        {"second only", std::nullopt, std::nullopt, "Later", false, false, true, true},
        {"empty answer, second given", "Hi", "", "No", true, false, true, true},
    };
    for (const auto& c : cases) {
        // No time passes and nothing is closed between the cases: visibility is settled within the
        // call, and each show has to undo what the one before it left switched on or off.
        PopUp::ShowPopUp("Body", "", nullptr, c.yesText, nullptr, c.noText, true, c.heading);
        EXPECT_EQ(ParentActive(pop->HeadingText.Get()), c.headingLine) << c.name;
        EXPECT_EQ(Active(pop->YesBtn.Get()), c.yesBtn) << c.name;
        EXPECT_EQ(Active(pop->NoBtn.Get()), c.noBtn) << c.name;
        EXPECT_EQ(ParentActive(pop->YesBtn.Get()), c.row) << c.name;
        EXPECT_FALSE(ParentActive(pop->InfoImage.Get())) << c.name << ": no picture, no picture area";
        EXPECT_FALSE(Active(pop->inputField.Get())) << c.name;
    }
}

TEST_F(PopUpTest, APictureShowsThePictureArea) {
    // The arguments left out fall back to no spinner, so the picture has the area to itself.
    PopUp::ShowPopUp("Look", "art/star.png");
    EXPECT_TRUE(ParentActive(pop->InfoImage.Get()));
    EXPECT_TRUE(Active(pop->InfoImage.Get()));
    EXPECT_EQ(pop->InfoImage->sprite, "art/star.png");
    EXPECT_FALSE(Active(pop->LoadingImage.Get()));
}

TEST_F(PopUpTest, AShowWhileClosingReplacesTheBox) {
    ShowQuestion("First");
    StepSeconds(0.6);
    pop->ClosePop();
    // Stops part-way through the close, which the assertion on the scale confirms, so the next
    // show meets a running closing tween.
    StepSeconds(0.2);
    ASSERT_LT(Scale(), 1);
    ShowQuestion("Second");
    // The new show has to cancel that tween, since its end would otherwise hide the box that
    // replaced the first.
    EXPECT_FALSE(Tweens::IsTweening("closePop"));
    EXPECT_FLOAT_EQ(Scale(), 0) << "a fresh scale-in";
    StepSeconds(0.6);
    EXPECT_TRUE(pop->IsShown());
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(TintAlpha(), 0.5f);
    EXPECT_EQ(pop->InfoTxt->text, "Second");
    StepSeconds(1);
    EXPECT_TRUE(pop->IsShown()) << "the abandoned close never hides the new box";
}

TEST_F(PopUpTest, AnswerButtonsCloseTheBoxBeforeTheirActionAndGiveNoFeedback) {
    std::vector<std::string> seen;
    // Records the state at the moment the action runs: "yes closing locked" means the closing
    // tween had started and the close button was already disabled. With this order an action can
    // show another box itself; a close that came after the action would hit the new box.
    auto probe = [&](const char* which) {
        seen.push_back(std::string(which) + (Tweens::IsTweening("closePop") ? " closing" : " open") +
                       (CloseUsable() ? " usable" : " locked"));
    };
    PopUp::ShowPopUp(
        "Sure?", "", [&] { probe("yes"); }, "Yes", [&] { probe("no"); }, "No", true, "Q");
    StepSeconds(0.6);
    pop->YesBtn->Press();
    // Shown while the first box is still closing, so the second answer is tested on a box that
    // replaced another.
    PopUp::ShowPopUp(
        "Again?", "", [&] { probe("yes"); }, "Yes", [&] { probe("no"); }, "No", true, "Q");
    StepSeconds(0.6);
    pop->NoBtn->Press();
    EXPECT_EQ(seen, (std::vector<std::string>{"yes closing locked", "no closing locked"}));
    EXPECT_TRUE(rumbles.empty()) << "answers make no press feedback";
    StepSeconds(0.6);
    EXPECT_FALSE(pop->IsShown());
}

TEST_F(PopUpTest, EachShowReplacesTheAnswersOfTheLast) {
    ShowQuestion("One");
    int later = 0;
    PopUp::ShowPopUp(
        "Two", "", [&] { ++later; }, "OK");
    StepSeconds(0.6);
    pop->YesBtn->Press();
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(later, 1);
    // The close listener and the current action. Were listeners added without clearing the old
    // ones, the count would grow with each show and the first box's answer would run too.
    EXPECT_EQ(pop->YesBtn->onClick.ListenerCount(), 2u);
    EXPECT_EQ(pop->NoBtn->onClick.ListenerCount(), 1u) << "only the close listener on a hidden second button";
}

TEST_F(PopUpTest, CanCloseFalseKeepsTheCloseButtonUnusableWhileAnswersStillClose) {
    ShowQuestion("Stuck", false);
    StepSeconds(2);
    EXPECT_FALSE(CloseUsable());
    // Press respects the interactable flag: a locked button neither closes the box nor vibrates.
    pop->CloseBtn->Press();
    StepSeconds(1);
    EXPECT_TRUE(pop->IsShown()) << "the close button did nothing";
    EXPECT_TRUE(rumbles.empty());
    // The close rule covers the close button alone, so an answer still runs its action and closes
    // the box.
    pop->YesBtn->Press();
    EXPECT_EQ(yes, 1);
    StepSeconds(0.6);
    EXPECT_FALSE(pop->IsShown());
}

TEST_F(PopUpTest, ReplacingAnOpeningBoxKeepsTheNewBoxsCloseRule) {
    ShowQuestion("Closable", true);
    // Shorter than the opening, so the first box's unlocking is still to come when the second box
    // replaces it.
    StepSeconds(0.2);
    ShowQuestion("Not closable", false);
    StepSeconds(1);
    EXPECT_FALSE(CloseUsable()) << "the first box's opening must not unlock the second";
}

TEST_F(PopUpTest, TheCloseButtonClosesWithPressFeedback) {
    ShowQuestion("Bye");
    StepSeconds(0.6);
    pop->CloseBtn->Press();
    EXPECT_EQ(rumbles, std::vector<int>{30});
    // Locked as soon as closing begins, not when it ends, so a second press cannot land while the
    // box shrinks.
    EXPECT_FALSE(CloseUsable());
    StepSeconds(0.6);
    EXPECT_FALSE(pop->IsShown());
    pop->ClosePop();  // closing a hidden box does nothing
    EXPECT_FALSE(Tweens::IsTweening("closePop"));
}

TEST_F(PopUpTest, TheLoadingSpinnerFillsBackAndForthAndStopsOnClose) {
    // The last argument asks for the spinner. It shares its parent with the picture, so the area
    // opens although the picture itself stays hidden.
    PopUp::ShowPopUp("Loading", "", nullptr, std::nullopt, nullptr, std::nullopt, true, std::nullopt, true);
    Image* spinner = pop->LoadingImage.Get();
    EXPECT_TRUE(Active(spinner));
    EXPECT_FALSE(Active(pop->InfoImage.Get()));
    EXPECT_TRUE(ParentActive(spinner)) << "the picture area holds the spinner";
    EXPECT_TRUE(spinner->fillClockwise);
    EXPECT_TRUE(Tweens::IsTweening("loading"));
    StepSeconds(0.5);
    EXPECT_GT(spinner->fillAmount, 0.2f);
    // 0.5 + 0.55 = 1.05 s is just past the first pass; one second more, 2.05 s, is just past the
    // second, so the direction has flipped twice.
    StepSeconds(0.55);
    EXPECT_FALSE(spinner->fillClockwise) << "the direction flips after each pass";
    StepSeconds(1);
    EXPECT_TRUE(spinner->fillClockwise);
    pop->ClosePop();
    // The spinner's tween ends when the close starts, without waiting for the box to disappear.
    EXPECT_FALSE(Tweens::IsTweening("loading"));
}

TEST_F(PopUpTest, TheInputsTextGoesToTheSubmitCallbackAfterTheAction) {
    std::vector<std::string> calls;
    PopUp::ShowPopUp(
        "Your name?", "", [&] { calls.push_back("yes"); }, "Send", nullptr, std::nullopt, true, "Hi", false, false,
        true, [&](const std::string& text) { calls.push_back("input " + text); });
    EXPECT_TRUE(Active(pop->inputField.Get()));
    StepSeconds(0.6);
    // Set after the box was shown: the callback receives the field's text as it stands when the
    // answer is pressed.
    pop->inputField->SetText("Ada");
    pop->YesBtn->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "input Ada"}));
}

TEST_F(PopUpTest, ARecordsAnswerOpensItsAddressAfterClosing) {
    PopUpData data;
    data.message = "Rate us";
    data.heading = "Hello";
    data.yesText = "Open";
    data.redirectURL = "https://example.com/rate";
    PopUp::ShowPopUp(data);
    EXPECT_EQ(pop->HeadingText->text, "Hello");
    EXPECT_FALSE(Active(pop->NoBtn.Get()));
    StepSeconds(0.6);
    EXPECT_TRUE(CloseUsable()) << "a record without canClose stays closable";
    pop->YesBtn->Press();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/rate"});
    EXPECT_TRUE(Tweens::IsTweening("closePop"));

    // The same record is shown again with just the address removed, so the missing address alone
    // explains the different outcome.
    data.redirectURL.reset();
    PopUp::ShowPopUp(data);
    StepSeconds(0.6);
    pop->YesBtn->Press();
    EXPECT_EQ(opened.size(), 1u) << "without an address the answer only closes";
    StepSeconds(0.6);
    EXPECT_FALSE(pop->IsShown());
}

TEST_F(PopUpTest, WithoutAnInstanceTheStaticCallsDoNothing) {
    // Clears the registration but leaves the box in the scene, so pop can still be asked whether
    // anything reached it.
    PopUp::i = nullptr;
    PopUp::ShowPopUp("Nobody hears this");
    PopUp::Close();
    EXPECT_FALSE(pop->IsShown());
}

}  // namespace
