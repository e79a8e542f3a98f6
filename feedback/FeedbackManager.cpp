/*
 * Runs a paged survey and a one-tap vote through the same four stored values: rating, bugs,
 * suggestion and player data. The pages fill them through SubmitRating and NextQuestion, a vote
 * sets them all itself, and both end in StartPost, which runs the Post routine. Post sends the
 * values, waits for the result, logs an event and after a short delay turns the page into the
 * review page. Scene data can call the main steps directly through the registered actions, so they
 * cannot count on ShowFeedbackForm having run first.
 */
#include "feedback/FeedbackManager.h"

#include "core/Logger.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/UrlOpener.h"
#include "gameplay/BoundEvent.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FeedbackManager> registrar("FeedbackManager");

constexpr const char* Sender = "FeedbackManager";

void SetShown(const Engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
void SetShown(Engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Scene data reaches the survey through these (no game flow opens it).
const bool nextAction =
    BoundEvent::RegisterMethod<FeedbackManager>("FeedbackManager.NextQuestion", &FeedbackManager::NextQuestion);
const bool closeAction =
    BoundEvent::RegisterMethod<FeedbackManager>("FeedbackManager.CloseForm", &FeedbackManager::CloseForm);
const bool reviewAction =
    BoundEvent::RegisterMethod<FeedbackManager>("FeedbackManager.AskForReview", &FeedbackManager::AskForReview);
const bool ratingAction =
    BoundEvent::Register("FeedbackManager.SubmitRating", [](Engine::GameObject& go, const std::string& arg) {
        // An object without this component is ignored.
        if (auto* m = go.GetComponent<FeedbackManager>()) m->SubmitRating(arg);
    });
const bool voteAction =
    BoundEvent::Register("FeedbackManager.SubmitVote", [](Engine::GameObject& go, const std::string& arg) {
        // Only the exact texts "true" and "1" are a yes; anything else, such as "True" or an empty
        // argument, is a no.
        if (auto* m = go.GetComponent<FeedbackManager>()) m->SubmitVote(arg == "true" || arg == "1");
    });
}  // namespace

void FeedbackManager::Fields(Engine::FieldVisitor& f) {
    f("feedbackUI", feedbackUI);
    f("closeFormBtn", closeFormBtn);
    f("questionsPages", questionsPages);
    f("reviewPage", reviewPage);
    f("nextBtn", nextBtn);
    f("nextBtnTxt", nextBtnTxt);
    f("ratingBtns", ratingBtns);
    f("progressTxt", progressTxt);
    f("bugsInput", bugsInput);
    f("suggestionInput", suggestionInput);
    f("settings", settings);
}

void FeedbackManager::Awake() {
    BASE_URL = settings->surveyFormUrl;
    rateUsLink = settings->developerPageUrl;
}

void FeedbackManager::OnDestroy() {
    // Nobody is left to hear the answer.
    post.Cancel();
}

void FeedbackManager::Log(const LogData& logData) {
    // Without a logger the record is dropped.
    if (Logger::Instance) Logger::Instance->Log(logData);
}

void FeedbackManager::ShowFeedbackForm(const PlayerData& data, std::function<void()> OnClose) {
    SetShown(reviewPage.Get(), false);
    // The record is turned into text now, so changes made to it while the survey is open are not
    // sent. The "replace" handler swaps invalid UTF-8 for a replacement character, where the
    // default one would throw.
    playerData = Engine::ToJson(data).dump(-1, ' ', false, Engine::Json::error_handler_t::replace);

    if (feedbackUI) feedbackUI->alpha = 0;
    SetShown(feedbackUI.Get(), true);
    WebFormPost::Fade(feedbackUI.Get(), 1, false);
    SetShown(progressTxt.Get(), false);

    currentQuestionIndex = 0;
    // Called before the button is set up below, because it writes the caption and those lines must
    // have the last word.
    NextQuestion();
    // A rating must be chosen first; this also overrides "Submit" on a single page.
    if (nextBtn) nextBtn->interactable = false;
    if (nextBtnTxt) nextBtnTxt->text = "Next";

    Engine::Ref<FeedbackManager> self = this;
    for (size_t k = 0; k < ratingBtns.size(); ++k) {
        // Each action holds its own copy of the text: the first button (k = 0) gives "1", the
        // fifth gives "5".
        std::string value = std::to_string(k + 1);
        StaticFunctions::CreateButton(
            ratingBtns[k].Get(),
            [self, value] {
                if (self) self->SubmitRating(value);
            },
            true);
    }

    OnFormClose = std::move(OnClose);
    StaticFunctions::CreateButton(
        closeFormBtn.Get(),
        [self] {
            if (self) self->CloseForm();
        },
        true);
    StaticFunctions::CreateButton(
        nextBtn.Get(),
        [self] {
            if (self) self->NextQuestion();
        },
        true);
}

// A later press overwrites an earlier one, so the last rating chosen before the post is the one
// sent.
void FeedbackManager::SubmitRating(const std::string& value) {
    rating = value;
    if (nextBtn) nextBtn->interactable = true;
}

void FeedbackManager::NextQuestion() {
    // Taken on every press, even after the submission.
    bugs = bugsInput ? bugsInput->text() : std::string();
    suggestion = suggestionInput ? suggestionInput->text() : std::string();
    if (hasSubmittedForm) return;

    const int pages = static_cast<int>(questionsPages.size());
    // The index is one past the page on screen. With 3 pages, opening shows page 0 and leaves 1;
    // two presses show pages 1 and 2, the second leaving 3 and the caption "Submit"; the next
    // press finds 3 >= 3 and posts.
    if (currentQuestionIndex >= pages) {
        hasSubmittedForm = true;
        if (progressTxt) progressTxt->text = WebFormPost::PleaseWaitText;
        SetShown(progressTxt.Get(), true);
        StartPost();
        SetShown(nextBtn.Get(), false);
        return;
    }

    // Hiding every page first means the code need not know which one was showing, including one
    // left from an earlier opening.
    for (auto& page : questionsPages) SetShown(page.Get(), false);
    if (nextBtnTxt) nextBtnTxt->text = "Next";
    SetShown(questionsPages[static_cast<size_t>(currentQuestionIndex)].Get(), true);
    ++currentQuestionIndex;
    if (currentQuestionIndex >= pages && nextBtnTxt) nextBtnTxt->text = "Submit";
}

// A vote is sent in the survey's own fields: yes becomes rating "5" with "Yes", no becomes "1"
// with "No", and "Voter" in the bugs field tells it from a real survey.
void FeedbackManager::SubmitVote(bool vote) {
    rating = vote ? "5" : "1";
    bugs = "Voter";
    suggestion = vote ? "Yes" : "No";
    // Drops the record an earlier opening of the survey may have left, so a vote does not carry
    // it.
    playerData.clear();
    StartPost();
}

void FeedbackManager::StartPost() {
    // One post at a time: a call while one is running starts nothing.
    if (!IsRoutineRunning(postRoutine)) postRoutine = StartRoutine(Post());
}

Engine::Http::Fields FeedbackManager::BuildFormFields() const {
    // Tags and values pair by position, so a change to the order of entryTags must be made here
    // too.
    return {{entryTags[0], rating}, {entryTags[1], bugs}, {entryTags[2], suggestion}, {entryTags[3], playerData}};
}

Engine::Routine FeedbackManager::Post() {
    post.Send(BASE_URL, BuildFormFields());
    co_await Engine::WaitUntil([this] { return post.Done(); });
    // Stored only on success; a failed post leaves the flag as it was.
    if (post.Result().Succeeded()) Engine::Prefs::SetInt("rated", 1);
    WebFormPost::ReportOutcome(post.Result(), progressTxt.Get());
    // Cleared before the delay below, so a new post can start while this routine still waits to
    // show the review page.
    postRoutine = {};
    hasSubmittedForm = false;

    // The event names what happened and who sent it; the answers are not put into it.
    LogData event;
    event.LogMessage = "feedback_submitted";
    event.Level = LogLevel::Info;
    event.LogToServer = true;
    event.LogSender = Sender;
    Log(event);

    co_await Engine::WaitForRealSeconds(WebFormPost::ReviewDelaySeconds);
    AskForReview();
}

void FeedbackManager::AskForReview() {
    // This can be reached from a page, from a vote or from scene data, so it sets each part's
    // visibility itself.
    for (auto& page : questionsPages) SetShown(page.Get(), false);
    SetShown(progressTxt.Get(), false);
    SetShown(nextBtn.Get(), true);
    SetShown(reviewPage.Get(), true);
    if (nextBtnTxt) nextBtnTxt->text = "Rate Us";
    // A vote can reach the review page before any rating enabled the button.
    if (nextBtn) nextBtn->interactable = true;
    std::string link = rateUsLink;
    StaticFunctions::CreateButton(
        nextBtn.Get(), [link] { Engine::UrlOpener::Open(link); }, true);
}

void FeedbackManager::CloseForm() {
    // The callback comes first and the fade follows, so the game hears of the closing before the
    // page is gone.
    if (OnFormClose) OnFormClose();
    WebFormPost::Fade(feedbackUI.Get(), 0, true);
}

}  // namespace Vintrel
