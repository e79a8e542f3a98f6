/*
 * Drives the feedback survey through whole openings and votes, and checks what reaches a local web
 * server, the stored preferences, the analytics fake, the console and the URL opener. A typical
 * test builds the survey from its template, opens it, answers by pressing its buttons, waits with
 * UntilPosted until the post has ended, and then steps the clock past the delay before the review
 * page. Console lines and opened addresses pile up in the fixture from SetUp onwards, so a check
 * on them covers the whole test so far. The last test loads a level instead and inspects the
 * survey found on the persistent root.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/Logger.h"
#include "core/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/http/Http.h"
#include "engine/platform/Console.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "engine/time/Clock.h"
#include "feedback/FeedbackManager.h"
#include "gameplay/BoundEvent.h"
#include "support/EngineFixture.h"
#include "support/FakeAnalytics.h"
#include "support/LevelFixture.h"
#include "support/LocalWebServer.h"

using namespace Engine;
using Vintrel::FeedbackManager;
using Vintrel::PlayerData;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

const std::string DeveloperPage = "https://example.com/store/developer";

class FeedbackManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The level is kept with each line because the failure test looks for a warning. The URL
        // observer below drops its second argument and keeps only the address.
        Console::SetSink([this](ConsoleLevel level, const std::string& line) { console.emplace_back(level, line); });
        UrlOpener::SetObserver([this](const std::string& url, bool) { opened.push_back(url); });
        TestSupport::InstallFakeAnalytics(analytics);
        player.StarsEarned = 42;
        // The name doubles as a marker: tests search the logs for it to show that the player's
        // record was not written there.
        player.userName = "Zephyrine";
    }

    /// The survey's template with its settings replaced, beside a registered logger, as the
    /// persistent root holds them.
    FeedbackManager& Build(const std::string& formUrl) {
        Scene& scene = NewScene();
        // The logger is initialised before BuildEntry runs, so it is already in the scene when the
        // survey is built.
        scene.CreateObject("Logger")->AddComponent<Vintrel::Logger>()->Init();
        Json component = {{"type", "FeedbackManager"},
                          {"override", true},
                          {"settings", {{"surveyFormUrl", formUrl}, {"developerPageUrl", DeveloperPage}}}};
        Json placement = {{"template", "templates/FeedbackSurvey.json"}, {"components", Json::array({component})}};
        GameObject* root = SceneLoader::BuildEntry(placement, scene, nullptr);
        // ASSERT_NE needs a function that returns void, so this helper, which returns a reference,
        // has to use EXPECT_NE.
        EXPECT_NE(root, nullptr);
        return *root->GetComponent<FeedbackManager>();
    }

    void Open(FeedbackManager& m) {
        // The callback counts into closeCalls, which lets a test tell how often the survey has
        // reported being closed.
        m.ShowFeedbackForm(player, [this] { ++closeCalls; });
    }

    /// Frames until the running post's result has reached the survey (bounded; the worker runs
    /// between).
    bool UntilPosted(FeedbackManager& m) {
        // Waiting alone is not enough, because the survey takes up the result during a frame; each
        // pass therefore gives the worker time and then steps one frame. After 400 passes the loop
        // gives up and the result is false. With no post running it returns true at once, so
        // callers also count the server's requests to prove that one was made.
        for (int k = 0; k < 400 && m.postRoutine; ++k) {
            Http::WaitForResult(0.05);
            StepFrames(1);
        }
        return !m.postRoutine;
    }

    /// Rates `stars`, then types the bug report and the suggestion on their pages and submits.
    void AnswerAll(FeedbackManager& m, int stars, const std::string& bug, const std::string& idea) {
        // Ratings count from 1 and buttons from 0, so 5 stars press index 4. For a rating outside
        // the buttons at() throws; a rating of 0 becomes a huge index through the cast and throws
        // as well.
        m.ratingBtns.at(static_cast<size_t>(stars - 1))->Press();
        m.nextBtn->Press();
        m.bugsInput->SetText(bug);
        m.nextBtn->Press();
        m.suggestionInput->SetText(idea);
        // The three presses fit the three-page layout: two turn pages and this one submits, so a
        // post is running when the helper returns.
        m.nextBtn->Press();
    }

    // Being active in the hierarchy needs active parents too, so a page whose own flag is set
    // still counts as hidden while the survey is closed. A null pointer gives false.
    static bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }
    static bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }
    /// The index of the one page shown, or -1 when none or several are.
    static int PageShown(FeedbackManager& m) {
        int shown = -1;
        for (size_t k = 0; k < m.questionsPages.size(); ++k)
            if (Shown(m.questionsPages[k].Get())) {
                if (shown != -1) return -1;
                shown = static_cast<int>(k);
            }
        return shown;
    }
    static bool NoPageShown(FeedbackManager& m) {
        // This reads the pages' own flags, so it still tells something while the survey is closed.
        // PageShown would give -1 there whatever those flags are.
        for (auto& page : m.questionsPages)
            if (page->activeSelf()) return false;
        return true;
    }
    static std::string Caption(FeedbackManager& m) { return m.nextBtnTxt->text; }

    bool Logged(const std::string& line) const {
        for (const auto& [level, text] : console)
            if (text == line) return true;
        return false;
    }
    int Submissions() const {
        int n = 0;
        // Counting also checks: an event with another name or with parameters fails the test, yet
        // it is still counted, because EXPECT does not stop the loop.
        for (const auto& e : analytics->events) {
            EXPECT_EQ(e.name, "feedback_submitted");
            EXPECT_FALSE(e.parameters.has_value()) << "the event has no parameters";
            ++n;
        }
        return n;
    }
    /// Neither the console nor the trace ever carries what was posted.
    void ExpectKeptOutOfLogs(const std::vector<std::string>& secrets) const {
        for (const auto& secret : secrets) {
            // Fragments are searched for anywhere in the text. Trace records are turned into JSON
            // first, which escapes quotes and backslashes, so callers pass fragments without them.
            for (const auto& [level, text] : console) EXPECT_EQ(text.find(secret), std::string::npos) << text;
            for (const auto& r : Trace::Records()) EXPECT_EQ(r.dump().find(secret), std::string::npos) << r.dump();
        }
    }

    // Serialised anew on each call, so the expected text follows changes a test makes to the
    // player. The indent of -1 gives one compact line, and the replace handler substitutes invalid
    // UTF-8 instead of throwing.
    std::string PlayerJson() const { return ToJson(player).dump(-1, ' ', false, Json::error_handler_t::replace); }

    // The expected form is an ordered list of pairs, so comparing with it checks the order of the
    // fields as well as their values. A field without an answer is expected as an empty string,
    // not left out.
    static Pairs Post(const std::string& rating, const std::string& bugs, const std::string& suggestion,
                      const std::string& playerJson) {
        return {{"entry.1861656638", rating},
                {"entry.261160075", bugs},
                {"entry.1307739024", suggestion},
                {"entry.288398061", playerJson}};
    }

    TestSupport::LocalWebServer server;
    std::shared_ptr<TestSupport::FakeAnalytics> analytics = std::make_shared<TestSupport::FakeAnalytics>();
    PlayerData player;
    std::vector<std::pair<ConsoleLevel, std::string>> console;
    std::vector<std::string> opened;
    int closeCalls = 0;
};

TEST_F(FeedbackManagerTest, ThreePagesHoldNextUntilARatingSubmitOnTheLastAndPostTheFourFieldsInOrder) {
    FeedbackManager& m = Build(server.Url("/ok"));
    ASSERT_EQ(m.questionsPages.size(), 3u);
    ASSERT_EQ(m.ratingBtns.size(), 5u);
    EXPECT_EQ(m.BASE_URL, server.Url("/ok")) << "the address comes from the settings";
    EXPECT_EQ(m.rateUsLink, DeveloperPage);
    Open(m);
    EXPECT_TRUE(Shown(m.feedbackUI.Get()));
    EXPECT_FALSE(Shown(m.reviewPage.Get()));
    EXPECT_FALSE(Shown(m.progressTxt.Get()));
    EXPECT_EQ(PageShown(m), 0);
    EXPECT_FALSE(m.nextBtn->interactable) << "a rating must be chosen first";
    EXPECT_EQ(Caption(m), "Next");

    m.nextBtn->Press();
    EXPECT_EQ(PageShown(m), 0) << "a disabled Next does nothing";
    m.ratingBtns[1]->Press();
    m.ratingBtns[3]->Press();
    EXPECT_EQ(m.rating, "4") << "button i gives i + 1; a later choice replaces the rating";
    EXPECT_TRUE(m.nextBtn->interactable);

    m.nextBtn->Press();
    EXPECT_EQ(PageShown(m), 1);
    EXPECT_EQ(Caption(m), "Next");
    // Both answers hold characters that have a meaning of their own in a form body, such as &, =
    // and %. They must come out of the server's parsed form unchanged.
    const std::string bug = "Hand stuck on the ice hold & the rope";
    m.bugsInput->SetText(bug);
    m.nextBtn->Press();
    EXPECT_EQ(PageShown(m), 2);
    EXPECT_EQ(Caption(m), "Submit");
    const std::string idea = "A \"night\" level = 100% fun";
    m.suggestionInput->SetText(idea);
    m.nextBtn->Press();

    EXPECT_TRUE(m.hasSubmittedForm);
    EXPECT_TRUE(Shown(m.progressTxt.Get()));
    EXPECT_EQ(m.progressTxt->text, "Please Wait!");
    EXPECT_FALSE(Shown(m.nextBtn.Get()));
    // The key may appear only after the post has succeeded, so it must still be missing while the
    // post runs.
    EXPECT_FALSE(Prefs::HasKey("rated"));
    // The button is hidden by now, so NextQuestion is called directly. It takes the changed text
    // into the survey, but the request checked below must still carry the old idea, and no second
    // one may follow.
    m.suggestionInput->SetText("changed during the post");
    m.NextQuestion();
    EXPECT_EQ(m.suggestion, "changed during the post") << "the texts are taken on every press";

    ASSERT_TRUE(UntilPosted(m));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "one post";
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ok");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].form, Post("4", bug, idea, PlayerJson()));
    // The raw body is checked as well, since a parsed form looks the same whether a space was sent
    // as + or as %20. Here a space is %20, a quote %22, an equals sign %3D and a percent sign %25.
    EXPECT_NE(requests[0].body.find("entry.1307739024=A%20%22night%22%20level%20%3D%20100%25%20fun"),
              std::string::npos);

    EXPECT_FALSE(m.hasSubmittedForm);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("rated"), 1) << "stored, not only remembered";
    EXPECT_EQ(m.progressTxt->text, "Thank You! Your response has been Submitted");
    EXPECT_TRUE(Shown(m.progressTxt.Get()));
    EXPECT_TRUE(Logged("Form upload complete!"));
    EXPECT_EQ(Submissions(), 1);
    ExpectKeptOutOfLogs({"ice hold", "night", "Zephyrine"});

    // The two steps lie on either side of the one-second delay: at 0.95 s the caption has not
    // changed, and at 1.05 s the review page has replaced the questions.
    StepSeconds(0.95);
    EXPECT_NE(Caption(m), "Rate Us") << "the review page waits 1 s";
    StepSeconds(0.1);
    EXPECT_EQ(Caption(m), "Rate Us");
    EXPECT_TRUE(Shown(m.reviewPage.Get()));
    EXPECT_TRUE(NoPageShown(m));
    EXPECT_FALSE(Shown(m.progressTxt.Get()));
    EXPECT_TRUE(Shown(m.nextBtn.Get()));
    // With the review page up, the same button opens the store address instead of turning a page.
    // The list must hold exactly one entry, so no earlier press opened anything.
    m.nextBtn->Press();
    EXPECT_EQ(opened, (std::vector<std::string>{DeveloperPage}));
}

TEST_F(FeedbackManagerTest, AReopenedSurveyStartsAtTheRatingPageWithNextBackOnItsPages) {
    // Two full submissions run on one survey object, so anything left over from the first opening
    // would show in the second.
    FeedbackManager& m = Build(server.Url("/ok"));
    Open(m);
    AnswerAll(m, 5, "first bug", "first idea");
    ASSERT_TRUE(UntilPosted(m));
    StepSeconds(1.05);
    ASSERT_EQ(Caption(m), "Rate Us");
    m.closeFormBtn->Press();
    EXPECT_EQ(closeCalls, 1);
    // Lets the closing fade end before the survey is opened again; the closing test finds it
    // hidden after the same total of 0.15 + 0.2 s.
    StepSeconds(0.35);

    // A changed player makes the two records differ, so the second post matches only if the record
    // kept from the first opening was replaced.
    player.StarsEarned = 7;
    Open(m);
    EXPECT_FALSE(Shown(m.reviewPage.Get()));
    EXPECT_EQ(PageShown(m), 0);
    EXPECT_EQ(Caption(m), "Next");
    // The 5 chosen in the first opening must not keep Next enabled; each opening asks for a new
    // rating.
    EXPECT_FALSE(m.nextBtn->interactable);
    m.ratingBtns[0]->Press();
    m.nextBtn->Press();
    EXPECT_EQ(PageShown(m), 1) << "Next shows pages again rather than opening the store";
    EXPECT_TRUE(opened.empty());
    m.bugsInput->SetText("second bug");
    m.nextBtn->Press();
    m.suggestionInput->SetText("second idea");
    m.nextBtn->Press();
    ASSERT_TRUE(UntilPosted(m));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].form, Post("1", "second bug", "second idea", PlayerJson()))
        << "the answers and the player's record of this opening";
}

// One vote and the fields it must post: yes travels as rating 5 with the text "Yes", no as rating
// 1 with "No". The name only labels the test instance.
struct VoteCase {
    const char* name;
    bool vote;
    const char* rating;
    const char* suggestion;
};

class FeedbackVoteTest : public FeedbackManagerTest, public ::testing::WithParamInterface<VoteCase> {};

TEST_P(FeedbackVoteTest, AVotePostsAtOnceWithoutThePlayersDataThenPreparesTheReviewPage) {
    const VoteCase& c = GetParam();
    FeedbackManager& m = Build(server.Url("/ok"));
    Open(m);  // an earlier opening stored the player's record; a vote must not send it
    m.CloseForm();
    StepSeconds(0.35);

    m.SubmitVote(c.vote);
    EXPECT_FALSE(Shown(m.feedbackUI.Get())) << "the survey is not shown";
    // The flag stays false although a post is running, because a vote does not go through the
    // pages. Only postRoutine shows that a post is under way.
    EXPECT_FALSE(m.hasSubmittedForm);
    ASSERT_TRUE(UntilPosted(m));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The bug field carries the fixed word "Voter", and the player's field is sent empty rather
    // than dropped.
    EXPECT_EQ(requests[0].form, Post(c.rating, "Voter", c.suggestion, ""));
    EXPECT_EQ(Prefs::GetInt("rated"), 1);
    EXPECT_EQ(Submissions(), 1);

    StepSeconds(1.05);
    // The survey itself is still hidden, which makes everything below it inactive in the
    // hierarchy, so these checks read the objects' own flags.
    EXPECT_TRUE(m.reviewPage->activeSelf()) << "shown when the survey next opens";
    EXPECT_TRUE(NoPageShown(m));
    EXPECT_EQ(Caption(m), "Rate Us");
    EXPECT_TRUE(m.nextBtn->gameObject().activeSelf());
    EXPECT_TRUE(m.nextBtn->interactable) << "Rate Us works even though no rating was chosen";
    m.feedbackUI->gameObject().SetActive(true);  // as a scene's action would show it
    m.nextBtn->Press();
    EXPECT_EQ(opened, (std::vector<std::string>{DeveloperPage}));
}

INSTANTIATE_TEST_SUITE_P(Feedback, FeedbackVoteTest,
                         ::testing::Values(VoteCase{"Yes", true, "5", "Yes"}, VoteCase{"No", false, "1", "No"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackManagerTest, AVoteDuringARunningPostStartsNoSecondPost) {
    FeedbackManager& m = Build(server.Url("/ok"));
    Open(m);
    AnswerAll(m, 3, "bug", "idea");
    ASSERT_TRUE(m.postRoutine);
    m.SubmitVote(true);
    // One vote falls in the same frame as the submission and the other a frame later, so the
    // refusal is tested at both moments.
    StepFrames(1);
    m.SubmitVote(false);
    ASSERT_TRUE(UntilPosted(m));
    // The extra frames give a vote that had been queued, rather than dropped, the chance to start
    // its post before the requests are counted.
    StepFrames(5);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form, Post("3", "bug", "idea", PlayerJson())) << "the running post keeps its fields";
    EXPECT_EQ(Submissions(), 1);

    m.SubmitVote(true);  // once it has finished, a vote posts again
    ASSERT_TRUE(UntilPosted(m));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].form, Post("5", "Voter", "Yes", ""));
}

TEST_F(FeedbackManagerTest, ASinglePageShowsNextAndItsFirstPressSubmits) {
    FeedbackManager& m = Build(server.Url("/ok"));
    m.questionsPages.resize(1);  // a scene that lays out the rating page only
    Open(m);
    EXPECT_EQ(PageShown(m), 0);
    EXPECT_EQ(Caption(m), "Next") << "opening overrides Submit";
    EXPECT_FALSE(m.nextBtn->interactable);
    m.ratingBtns[4]->Press();
    // Page 0 is also the last page here, so this press submits although the caption reads "Next".
    // The two text inputs were never filled and are posted as empty strings.
    m.nextBtn->Press();
    EXPECT_TRUE(m.hasSubmittedForm);
    EXPECT_EQ(m.progressTxt->text, "Please Wait!");
    ASSERT_TRUE(UntilPosted(m));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].form, Post("5", "", "", PlayerJson()));
}

// One way for a post to fail: either the connection is refused, or the server answers with status
// 500. errorHas is a piece of text that the console warning must contain.
struct FailureCase {
    const char* name;
    bool refused;
    const char* errorHas;
};

class FeedbackManagerFailureTest : public FeedbackManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FeedbackManagerFailureTest, AFailedPostWritesNoRatedKeepsPleaseWaitAndStillReachesTheReviewPage) {
    const FailureCase& c = GetParam();
    TestSupport::RefusingPort refusing;
    FeedbackManager& m = Build(c.refused ? refusing.Url("/form") : server.Url("/status/500"));
    Open(m);
    AnswerAll(m, 2, "a private bug", "a private idea");
    ASSERT_TRUE(UntilPosted(m));
    // A refused connection never reaches the server. A 500 is a completed exchange that the server
    // counts once, and the survey must treat it as a failure all the same.
    EXPECT_EQ(server.Requests().size(), c.refused ? 0u : 1u);
    EXPECT_FALSE(Prefs::HasKey("rated"));
    EXPECT_TRUE(Shown(m.progressTxt.Get()));
    EXPECT_EQ(m.progressTxt->text, "Please Wait!") << "no thank-you line after a failure";
    EXPECT_FALSE(Logged("Form upload complete!"));
    bool errorLogged = false;
    // The level and the text must match on the same line; a warning about something else does not
    // count.
    for (const auto& [level, text] : console)
        errorLogged |= level == ConsoleLevel::Warning && text.find(c.errorHas) != std::string::npos;
    EXPECT_TRUE(errorLogged) << "the request's error text is on the console";
    EXPECT_EQ(Submissions(), 1) << "the event is sent after a failure too";
    EXPECT_FALSE(m.hasSubmittedForm);
    ExpectKeptOutOfLogs({"private", "Zephyrine"});

    // From here a failed post behaves like a successful one: after the same delay the review page
    // appears and the "Please Wait!" line goes away.
    StepSeconds(1.05);
    EXPECT_EQ(Caption(m), "Rate Us");
    EXPECT_TRUE(Shown(m.reviewPage.Get()));
    EXPECT_FALSE(Shown(m.progressTxt.Get()));
}

// "onnect" leaves out the first letter, so it matches the word with a capital or a small c.
INSTANTIATE_TEST_SUITE_P(Feedback, FeedbackManagerFailureTest,
                         ::testing::Values(FailureCase{"ServerError", false, "500"},
                                           FailureCase{"ConnectionRefused", true, "onnect"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackManagerTest, ClosingFadesOnRealTimeWhilePausedAndLeavesARunningPostGoing) {
    FeedbackManager& m = Build(server.Url("/ok"));
    // Set before opening and never restored in this test, so the fade in, the fade out and the
    // delay before the review page must all run without scaled time.
    Time().SetTimeScale(0);
    Open(m);
    EXPECT_FLOAT_EQ(m.feedbackUI->alpha, 0);
    StepSeconds(0.15);
    // The wide bounds only ask that the fade is part-way, so the exact curve and the frame length
    // do not matter.
    EXPECT_GT(m.feedbackUI->alpha, 0.2f);
    EXPECT_LT(m.feedbackUI->alpha, 0.8f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(m.feedbackUI->alpha, 1);

    AnswerAll(m, 4, "bug", "idea");
    m.closeFormBtn->Press();
    // Checked before any time is stepped: the callback comes with the press, not at the end of the
    // fade.
    EXPECT_EQ(closeCalls, 1);
    StepSeconds(0.15);
    EXPECT_TRUE(Shown(m.feedbackUI.Get()));
    EXPECT_LT(m.feedbackUI->alpha, 0.8f);
    StepSeconds(0.2);
    EXPECT_FALSE(Shown(m.feedbackUI.Get())) << "hidden when the fade ends";

    // The survey is already hidden, so the post must be able to finish without its UI being
    // active.
    ASSERT_TRUE(UntilPosted(m));
    EXPECT_EQ(server.Requests().size(), 1u) << "closing does not stop the post";
    EXPECT_EQ(Prefs::GetInt("rated"), 1);
    StepSeconds(1.05);
    EXPECT_EQ(Caption(m), "Rate Us") << "the post still leads to the review page";
}

TEST_F(FeedbackManagerTest, SceneDataReachesTheSurveyThroughItsBoundActions) {
    FeedbackManager& m = Build(server.Url("/ok"));
    Open(m);
    Vintrel::BoundEvent rate;
    // A bound call names its target object, the action and one argument as text. The rating is
    // used as that text, while the vote below has to be turned from "false" into a bool.
    rate.calls.push_back({&m.gameObject(), "FeedbackManager.SubmitRating", "3"});
    rate.Invoke();
    EXPECT_EQ(m.rating, "3");
    EXPECT_TRUE(m.nextBtn->interactable);
    Vintrel::BoundEvent next;
    next.calls.push_back({&m.gameObject(), "FeedbackManager.NextQuestion", ""});
    next.Invoke();
    EXPECT_EQ(PageShown(m), 1);

    // The vote is sent in the middle of an unfinished survey. It replaces the rating of 3 chosen
    // above with 1 and leaves out the record stored by Open.
    Vintrel::BoundEvent vote;
    vote.calls.push_back({&m.gameObject(), "FeedbackManager.SubmitVote", "false"});
    vote.Invoke();
    ASSERT_TRUE(UntilPosted(m));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].form, Post("1", "Voter", "No", ""));

    Vintrel::BoundEvent close;
    close.calls.push_back({&m.gameObject(), "FeedbackManager.CloseForm", ""});
    close.Invoke();
    EXPECT_EQ(closeCalls, 1);
    // None of the four action names used above may have been reported as unknown.
    for (const auto& [level, text] : console) EXPECT_EQ(text.find("unknown bound action"), std::string::npos);
}

// Builds on the level fixture instead of Build, so no test settings replace the addresses and the
// survey is the one the game's own data provides.
class FeedbackSurveyOnRootTest : public TestSupport::LevelFixture {};

TEST_F(FeedbackSurveyOnRootTest, ThePersistentRootCarriesTheSurveyWithTheDeploymentAddresses) {
    OpenLevel(1);
    ASSERT_NE(Vintrel::GameManager::i, nullptr);
    // The survey is looked up as a sibling of the GameManager, under their common parent. Each
    // pointer is asserted before it is used, since a failed lookup must end the test.
    Transform* root = Vintrel::GameManager::i->transform().parent();
    ASSERT_NE(root, nullptr);
    Transform* survey = root->Find("FeedbackSurvey");
    ASSERT_NE(survey, nullptr) << "the survey sits on the persistent root";
    FeedbackManager* m = survey->gameObject().GetComponent<FeedbackManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->BASE_URL, "https://docs.google.com/forms/d/e/1FAIpQLSfCragline-survey/formResponse");
    EXPECT_EQ(m->rateUsLink, "https://play.google.com/store/apps/developer?id=Vintrel");
    EXPECT_FALSE(m->feedbackUI->gameObject().activeInHierarchy()) << "no game flow opens it";
    EXPECT_EQ(m->questionsPages.size(), 3u);
}

}  // namespace
