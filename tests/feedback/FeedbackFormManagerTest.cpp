/*
 * Builds the feedback form from its template with small question sets and takes it through
 * opening, answering, posting, failure, retry, closing and reopening against a local web server.
 * The fixture collects console lines, opened addresses and callback counts, so a test can check
 * what left the form as well as what it shows. Build has to come before Open, and AnswerAll
 * expects the form to stand at the first question. After the last answer UntilPosted steps frames,
 * because the result does not reach the form within the press itself. The last test calls the
 * prefill function directly, without a form.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/http/Http.h"
#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "engine/time/Clock.h"
#include "feedback/FeedbackFormManager.h"
#include "support/EngineFixture.h"
#include "support/LocalWebServer.h"

using namespace Engine;
using Vintrel::FeedbackFormEntry;
using Vintrel::FeedbackFormManager;
using Vintrel::GameManager;
using Vintrel::PlayerData;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

// Covers three kinds of question: a required choice, free text, and an optional choice. Keys left
// out count as false or empty, so "Ideas?" is an optional text question without a subheading. In
// the prefilled entries "Question" is not shown text but the tag that selects the value to fill
// in.
const Json ThreeQuestions = Json::parse(R"({
  "Entries": [
    { "Question": "Fun?", "EntryID": "entry.11", "SubHeading": "Pick one", "IsMCQ": true, "IsRequired": true,
      "Choices": ["Yes", "Mostly", "No"] },
    { "Question": "Ideas?", "EntryID": "entry.22", "InputFieldPlaceholder": "Tell us" },
    { "Question": "Hardest?", "EntryID": "entry.33", "IsMCQ": true, "Choices": ["Holds", "Grips"] }
  ],
  "PrefilledEntries": [
    { "Question": "gameName", "EntryID": "entry.44" },
    { "Question": "playerData", "EntryID": "entry.55" }
  ],
  "ReviewString": "Thanks, rate us?"
})");

class FeedbackFormTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Console::SetSink([this](ConsoleLevel level, const std::string& line) { console.emplace_back(level, line); });
        UrlOpener::SetObserver([this](const std::string& url, bool) { opened.push_back(url); });
        // Known values for the data that Open hands to the prefill callback; they end up in the
        // "playerData" answer.
        player.StarsEarned = 42;
        player.userName = "Ann";
    }

    /// The form's template with its data and settings replaced, as a scene would place it.
    FeedbackFormManager& Build(const Json& form, const std::string& formUrl) {
        // The "override" entry changes fields of the FeedbackFormManager that the template already
        // has. Questions and address therefore come from the test, while the views come from the
        // real template.
        Json placement = {
            {"template", "templates/FeedbackForm.json"},
            {"components",
             Json::array(
                 {{{"type", "FeedbackFormManager"},
                   {"override", true},
                   {"feedbackFormData", form},
                   {"settings", {{"storePageUrl", "https://example.com/store"}, {"feedbackFormUrl", formUrl}}}}})}};
        GameObject* root = SceneLoader::BuildEntry(placement, NewScene(), nullptr);
        EXPECT_NE(root, nullptr);
        form_ = root->GetComponent<FeedbackFormManager>();
        return *form_;
    }

    void Open(FeedbackFormManager& m) {
        // The prefill callback appends its values to the list the form passes in. Both callbacks
        // count their calls, so a test can tell one opening or closing from two.
        m.ShowFeedbackForm(
            [this](const std::vector<FeedbackFormEntry>& entries, std::vector<std::string>& answers) {
                ++prefillCalls;
                GameManager::PrefillFeedbackEntries(player, entries, answers);
            },
            [this] { ++closeCalls; });
    }

    /// Frames until the post's result has reached the form (bounded; the worker runs between).
    bool UntilPosted(FeedbackFormManager& m) {
        // Waiting alone is not enough: the form clears hasSubmittedForm in a stepped frame, once
        // the result is there. After 400 rounds the loop gives up and the function returns false,
        // which the callers assert on.
        for (int k = 0; k < 400 && m.hasSubmittedForm; ++k) {
            Http::WaitForResult(0.05);
            StepFrames(1);
        }
        return !m.hasSubmittedForm;
    }

    // A null component counts as not shown, and an active object under an inactive parent does
    // too.
    static bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }
    // at() throws when k is outside the pool, so a pool that is too small fails the test instead
    // of reading past its end.
    static Button* Option(FeedbackFormManager& m, size_t k) { return m.entryUI->choiceBtns.at(k).Get(); }
    static std::string Caption(FeedbackFormManager& m) { return m.nextBtnTxt->text; }
    static std::string Question(FeedbackFormManager& m) { return m.entryUI->questionTxt->text; }
    bool Logged(const std::string& line) const {
        // The whole line must match, and its level is ignored.
        for (const auto& [level, text] : console)
            if (text == line) return true;
        return false;
    }

    /// Answers the three questions: option `first` (0-based), `idea` typed, the third skipped.
    void AnswerAll(FeedbackFormManager& m, size_t first, const std::string& idea) {
        // The first question is required, so Next does nothing until an option is pressed. The
        // last of the three Next presses is the one that starts the post.
        Option(m, first)->Press();
        m.nextBtn->Press();
        m.entryUI->inputField->SetText(idea);
        m.nextBtn->Press();
        m.nextBtn->Press();  // the third is optional: no option chosen
    }

    // Uses the compact dump that the posted answer is compared with character by character; other
    // arguments would give different text for the same data.
    std::string PlayerJson() const { return ToJson(player).dump(-1, ' ', false, Json::error_handler_t::replace); }

    TestSupport::LocalWebServer server;
    PlayerData player;
    FeedbackFormManager* form_ = nullptr;
    std::vector<std::pair<ConsoleLevel, std::string>> console;
    std::vector<std::string> opened;
    int prefillCalls = 0;
    int closeCalls = 0;
};

TEST_F(FeedbackFormTest, ARequiredChoiceKeepsNextDisabledUntilAnOptionIsChosen) {
    FeedbackFormManager& m = Build(ThreeQuestions, server.Url("/ok"));
    // The questions have 3, 0 and 2 choices, so the shared pool needs 3 buttons.
    ASSERT_EQ(m.entryUI->choiceBtns.size(), 3u) << "the pool holds the most choices of any question";
    Open(m);
    EXPECT_TRUE(Shown(m.feedbackUI.Get()));
    EXPECT_FALSE(Shown(m.progressTxt.Get()));
    EXPECT_EQ(Question(m), "Fun?");
    EXPECT_TRUE(Shown(m.entryUI->subHeadingTxt.Get()));
    EXPECT_EQ(m.entryUI->subHeadingTxt->text, "Pick one");
    EXPECT_FALSE(Shown(m.entryUI->inputField.Get()));
    EXPECT_FALSE(m.nextBtn->interactable);
    EXPECT_EQ(Caption(m), "Select an option");
    std::vector<std::string> labels;
    for (auto& b : m.entryUI->choiceBtns) {
        EXPECT_TRUE(Shown(b.Get()));
        labels.push_back(b->gameObject().GetComponentInChildren<Text>(true)->text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Yes", "Mostly", "No"}));

    // Press is called on the button while it is not interactable, so the button itself has to
    // ignore it.
    m.nextBtn->Press();
    EXPECT_EQ(Question(m), "Fun?") << "a disabled Next does nothing";
    Option(m, 1)->Press();
    EXPECT_TRUE(m.nextBtn->interactable);
    EXPECT_EQ(Caption(m), "Next");
    EXPECT_EQ(m.entryUI->GetAnswer(), "Mostly");
    Option(m, 2)->Press();
    EXPECT_EQ(m.entryUI->GetAnswer(), "No") << "a later choice replaces the answer";

    m.nextBtn->Press();
    EXPECT_EQ(Question(m), "Ideas?");
    EXPECT_TRUE(m.nextBtn->interactable);
    EXPECT_EQ(Caption(m), "Next");
    EXPECT_TRUE(Shown(m.entryUI->inputField.Get()));
    EXPECT_FALSE(Shown(m.entryUI->optionsHolder.Get()));
    EXPECT_FALSE(Shown(m.entryUI->subHeadingTxt.Get()));
    EXPECT_EQ(dynamic_cast<Text*>(m.entryUI->inputField->placeholder.Get())->text, "Tell us");

    // Nothing was typed, but the question is not required, so Next moves on.
    m.nextBtn->Press();
    EXPECT_EQ(Question(m), "Hardest?");
    EXPECT_TRUE(Shown(Option(m, 0)));
    EXPECT_TRUE(Shown(Option(m, 1)));
    EXPECT_FALSE(Shown(Option(m, 2))) << "a question shows only as many buttons as it has choices";
}

TEST_F(FeedbackFormTest, TheLastNextPostsOneAnswerPerEntryThenThePrefilledOnesAndShowsTheReviewPage) {
    FeedbackFormManager& m = Build(ThreeQuestions, server.Url("/ok"));
    Open(m);
    EXPECT_EQ(prefillCalls, 1);
    // The typed text holds characters with a meaning in a form body: "&" separates fields, "="
    // separates name and value, and "%" starts an escape. Left unescaped, they would cut the
    // answer short or change it.
    const std::string idea = "More ice & a \"night\" level = 100% fun";
    AnswerAll(m, 0, idea);

    EXPECT_TRUE(m.hasSubmittedForm);
    EXPECT_TRUE(Shown(m.progressTxt.Get()));
    EXPECT_EQ(m.progressTxt->text, "Please Wait!");
    EXPECT_FALSE(Shown(m.nextBtn.Get()));
    // Called directly because the Next button is hidden now. A step forward here would add a
    // fourth response or start a second post; the checks below rule out both.
    m.NextQuestion();  // during the post: nothing
    // The skipped question leaves an empty string instead of no element, so each response keeps
    // the position of its question.
    EXPECT_EQ(m.responses, (std::vector<std::string>{"Yes", idea, ""}));

    ASSERT_TRUE(UntilPosted(m));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "one post";
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ok");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].form, (Pairs{{"entry.11", "Yes"},
                                       {"entry.22", idea},
                                       {"entry.33", ""},
                                       {"entry.44", "Cragline"},
                                       {"entry.55", PlayerJson()}}));
    // The decoded fields above could match under more than one encoding, so the raw body is
    // checked too: a space must be %20, not "+", and the percent sign itself becomes %25.
    EXPECT_NE(requests[0].body.find("entry.22=More%20ice%20%26%20a%20%22night%22%20level%20%3D%20100%25%20fun"),
              std::string::npos);

    EXPECT_EQ(m.progressTxt->text, "Thank You! Your response has been Submitted");
    EXPECT_TRUE(Shown(m.progressTxt.Get()));
    EXPECT_TRUE(Logged("Form upload complete!"));
    // "night" occurs in the typed idea, so finding it in a console line or a trace record would
    // mean that an answer had been written there.
    for (const auto& [level, text] : console) EXPECT_EQ(text.find("night"), std::string::npos) << "answers stay out";
    for (const auto& r : Trace::Records()) EXPECT_EQ(r.dump().find("night"), std::string::npos) << r.dump();

    // The two waits bracket the 1 s delay: at 0.95 s the review page must not be there yet, and at
    // 1.05 s it must.
    StepSeconds(0.95);
    EXPECT_NE(Caption(m), "Rate Us") << "the review page waits 1 s";
    StepSeconds(0.1);
    EXPECT_EQ(Caption(m), "Rate Us");
    EXPECT_FALSE(Shown(m.progressTxt.Get()));
    EXPECT_TRUE(Shown(m.nextBtn.Get()));
    EXPECT_EQ(Question(m), "Thanks, rate us?");
    EXPECT_FALSE(Shown(m.entryUI->inputField.Get()));
    EXPECT_FALSE(Shown(m.entryUI->optionsHolder.Get()));
    // The Next button has changed its role: on the review page it opens the store address from the
    // settings.
    m.nextBtn->Press();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/store"}));
}

struct FailureCase {
    const char* name;
    enum class Target { ServerError, TooMany, Refused, NotHttp } target;
    // A fragment that must occur in the logged warning. "onnect" leaves out the first letter so
    // that it matches with either case.
    const char* errorHas;
    // True when the local server answers with an error status, false when the request fails before
    // it gets there; it decides whether 1 or 0 requests are expected.
    bool reachesServer;
};

// Runs the fixture's form once for each FailureCase, so the different ways to fail must all end in
// the same message, retry and success.
class FeedbackFormFailureTest : public FeedbackFormTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FeedbackFormFailureTest, AFailedPostSaysSoKeepsTheAnswersAndSendsThemAgainOnRequest) {
    const FailureCase& c = GetParam();
    TestSupport::RefusingPort refusing;
    // Two targets get an HTTP error status from the local server, one gets a refused connection,
    // and the last is a file address that the request code rejects.
    std::string url = c.target == FailureCase::Target::ServerError ? server.Url("/status/500")
                      : c.target == FailureCase::Target::TooMany   ? server.Url("/status/429")
                      : c.target == FailureCase::Target::Refused   ? refusing.Url("/form")
                                                                   : "file:///tmp/form";
    FeedbackFormManager& m = Build(ThreeQuestions, url);
    Open(m);
    AnswerAll(m, 2, "typed words");
    ASSERT_TRUE(UntilPosted(m));
    EXPECT_EQ(server.Requests().size(), c.reachesServer ? 1u : 0u);
    EXPECT_TRUE(Shown(m.progressTxt.Get()));
    EXPECT_EQ(m.progressTxt->text, "Could not send, try again later") << "no thanks after a failure";
    EXPECT_FALSE(Logged("Form upload complete!"));
    bool errorLogged = false;
    // Only warnings count here; the same text logged at another level would not satisfy the check.
    for (const auto& [level, text] : console)
        errorLogged |= level == ConsoleLevel::Warning && text.find(c.errorHas) != std::string::npos;
    EXPECT_TRUE(errorLogged) << "the request's error text is on the console";
    StepSeconds(1.05);
    EXPECT_EQ(Caption(m), "Try again") << "no review page after a failure";
    EXPECT_EQ(m.progressTxt->text, "Could not send, try again later");
    Engine::Http::Fields first = m.BuildFormFields();
    // When no request arrived there is nothing to compare with, so first is compared with itself.
    // For those cases the check on the resent form further down shows that the answers were kept.
    EXPECT_EQ(first, server.Requests().empty() ? first : server.Requests().back().form)
        << "the answers stay in the form";
    EXPECT_FALSE(first.empty());

    // The server comes back: the same answers go, and only then the thanks and the review.
    m.feedbackFormData->BaseURL = server.Url("/ok");
    // The server may already hold one request from the failed attempt, so the resend is measured
    // against this count and not against a fixed number.
    size_t before = server.Requests().size();
    // The same button now sends the kept answers again; no question is answered a second time.
    m.nextBtn->Press();
    EXPECT_EQ(m.progressTxt->text, "Please Wait!");
    ASSERT_TRUE(UntilPosted(m));
    ASSERT_EQ(server.Requests().size(), before + 1);
    EXPECT_EQ(server.Requests().back().form, first);
    EXPECT_EQ(m.progressTxt->text, "Thank You! Your response has been Submitted");
    StepSeconds(1.05);
    EXPECT_EQ(Caption(m), "Rate Us");
}

// The last argument turns the name field into the test's suffix. GoogleTest needs these names to
// be unique and made of letters, digits or underscores, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P(
    Feedback, FeedbackFormFailureTest,
    ::testing::Values(FailureCase{"ServerError", FailureCase::Target::ServerError, "500", true},
                      FailureCase{"TooManyRequests", FailureCase::Target::TooMany, "429", true},
                      FailureCase{"ConnectionRefused", FailureCase::Target::Refused, "onnect", false},
                      FailureCase{"NotAWebAddress", FailureCase::Target::NotHttp, "address refused", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackFormTest, ReopeningStartsAtTheFirstQuestionAndPostsOnlyTheSecondPass) {
    FeedbackFormManager& m = Build(ThreeQuestions, server.Url("/ok"));
    Open(m);
    Option(m, 1)->Press();
    m.nextBtn->Press();
    m.entryUI->inputField->SetText("first pass");
    // Closed on the second question with text typed but not confirmed, so the reopened form has
    // both a stored response and an unfinished one to forget.
    m.closeFormBtn->Press();
    EXPECT_EQ(closeCalls, 1);
    StepSeconds(0.35);
    EXPECT_FALSE(Shown(m.feedbackUI.Get())) << "hidden when the fade ends";

    Open(m);
    EXPECT_EQ(Question(m), "Fun?");
    // The first pass had stored "Mostly"; if it stayed, the answers of the second pass would shift
    // by one entry.
    EXPECT_TRUE(m.responses.empty());
    EXPECT_EQ(m.entryUI->GetAnswer(), "") << "the view starts empty";
    AnswerAll(m, 0, "second pass");
    ASSERT_TRUE(UntilPosted(m));
    // One request in total shows that closing a half-filled form posts nothing.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].form, (Pairs{{"entry.11", "Yes"},
                                                {"entry.22", "second pass"},
                                                {"entry.33", ""},
                                                {"entry.44", "Cragline"},
                                                {"entry.55", PlayerJson()}}));
    // Prefilling runs again on each opening, yet the form above holds the two values once, so the
    // list from the first opening must not be kept.
    EXPECT_EQ(prefillCalls, 2);
}

TEST_F(FeedbackFormTest, APrefilledEntryWithAnUnknownTagGetsNoAnswerAndTheLaterAnswersMoveUp) {
    Json form = ThreeQuestions;
    // A single question without choices. The form opens with Next already enabled, since nothing
    // is required.
    form["Entries"] = Json::array({{{"Question", "Say it"}, {"EntryID", "entry.1"}}});
    form["PrefilledEntries"] = Json::array({{{"Question", "gameName"}, {"EntryID", "entry.2"}},
                                            {{"Question", "deviceModel"}, {"EntryID", "entry.3"}},
                                            {{"Question", "playerData"}, {"EntryID", "entry.4"}}});
    FeedbackFormManager& m = Build(form, server.Url("/ok"));
    ASSERT_EQ(m.entryUI->choiceBtns.size(), 1u) << "the pool holds at least the template";
    Open(m);
    EXPECT_EQ(Caption(m), "Next");
    m.entryUI->inputField->SetText("hi");
    m.nextBtn->Press();
    ASSERT_TRUE(UntilPosted(m));
    ASSERT_EQ(server.Requests().size(), 1u);
    // Answers and entries are paired by position. "deviceModel" adds no answer, so the list is
    // "hi", "Cragline" and the player JSON for four entries: the JSON lands on entry.3, and
    // entry.4 is not sent.
    EXPECT_EQ(server.Requests()[0].form,
              (Pairs{{"entry.1", "hi"}, {"entry.2", "Cragline"}, {"entry.3", PlayerJson()}}));
}

TEST_F(FeedbackFormTest, TheFormFadesOnRealTimeWhileTheGameIsPausedAndAReopenSurvivesACloseFade) {
    FeedbackFormManager& m = Build(ThreeQuestions, server.Url("/ok"));
    // With the time scale at 0 a fade driven by game time would stay at alpha 0 for the rest of
    // the test.
    Time().SetTimeScale(0);
    Open(m);
    EXPECT_FLOAT_EQ(m.feedbackUI->alpha, 0);
    // About halfway through the fade. The wide bounds from 0.2 to 0.8 accept different easing
    // curves; at 0.35 s in total the fade must be complete.
    StepSeconds(0.15);
    EXPECT_GT(m.feedbackUI->alpha, 0.2f);
    EXPECT_LT(m.feedbackUI->alpha, 0.8f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(m.feedbackUI->alpha, 1);

    m.CloseForm();
    StepSeconds(0.1);
    EXPECT_TRUE(Shown(m.feedbackUI.Get()));
    // The close fade still has time to run here. Its ending hides the form, so opening again has
    // to cancel it or make that ending harmless.
    Open(m);  // before the close fade ends
    // Long enough for the rest of the old fade and the whole new one, so a late hide would show up
    // in the checks.
    StepSeconds(0.5);
    EXPECT_TRUE(Shown(m.feedbackUI.Get())) << "the old fade must not hide the reopened form";
    EXPECT_FLOAT_EQ(m.feedbackUI->alpha, 1);
}

// Needs neither a scene nor a form: the function works on the player data, the entries and the
// list of answers passed to it.
TEST(FeedbackPrefillTest, TheGameFillsInItsNameAndTheSaveFilesJsonInEntryOrder) {
    PlayerData p;
    p.StarsEarned = 7;
    p.EquippedWardrobeItems->push_back(3);
    std::vector<FeedbackFormEntry> entries(4);
    entries[0].Question = "playerData";
    entries[1].Question = "gameName";
    entries[2].Question = "Question shown";
    entries[3].Question = "gameName";
    // An answer that is already there, as when the form has collected responses before the
    // prefilled ones are added.
    std::vector<std::string> answers{"kept"};
    GameManager::PrefillFeedbackEntries(p, entries, answers);
    // One kept answer plus three entries with known tags. "Question shown" adds nothing, so four
    // entries lead to three new answers and positions in the two lists differ: entries[3] fills
    // answers[3], but entries[0] fills answers[1].
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], "kept") << "appended, never cleared";
    // Parsed before comparing, so this checks the content whatever the spacing; the next line then
    // checks that the text has no space after the colon.
    EXPECT_EQ(Json::parse(answers[1]), ToJson(p));
    EXPECT_NE(answers[1].find(R"("StarsEarned":7)"), std::string::npos) << "compact, as the save file's body";
    EXPECT_EQ(answers[2], "Cragline");
    EXPECT_EQ(answers[3], "Cragline");
}

}  // namespace
