/*
 * Drives the form as a small state machine around one Next button. Awake settles the addresses and
 * sizes the option pool, ShowFeedbackForm resets the state, and each press of the button goes
 * through NextQuestion, which stores an answer and shows the next entry until none is left. Then
 * the Post routine sends the fields and waits for the result: success leads to the review page,
 * failure to a retry with the same answers. The button gets a new action at each of these stages.
 */
#include "feedback/FeedbackFormManager.h"

#include <algorithm>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/UrlOpener.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FeedbackFormManager> registrar("FeedbackFormManager");
}  // namespace

void FeedbackFormManager::Fields(Engine::FieldVisitor& f) {
    f("feedbackFormData", feedbackFormData);
    f("entryUI", entryUI);
    f("feedbackUI", feedbackUI);
    f("closeFormBtn", closeFormBtn);
    f("nextBtn", nextBtn);
    f("nextBtnTxt", nextBtnTxt);
    f("progressTxt", progressTxt);
    f("settings", settings);
}

void FeedbackFormManager::Awake() {
    // An empty setting leaves the asset's own address in force.
    if (!settings->feedbackFormUrl.empty()) feedbackFormData->BaseURL = settings->feedbackFormUrl;
    if (!settings->storePageUrl.empty()) feedbackFormData->RateUsURL = settings->storePageUrl;
    responses.clear();
    // The pool must fit the longest list of choices: entries with 0, 4 and 3 choices need 4
    // buttons.
    int maxChoices = 0;
    for (const auto& e : feedbackFormData->Entries)
        maxChoices = std::max(maxChoices, static_cast<int>(e.Choices.size()));
    if (entryUI) entryUI->Prepare(maxChoices);
}

void FeedbackFormManager::OnDestroy() {
    // Nobody is left to hear the answer.
    post.Cancel();
}

void FeedbackFormManager::SetShown(const Engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

void FeedbackFormManager::ShowFeedbackForm(PrefillCallback PrefillEntries, std::function<void()> OnClose) {
    // The button actions hold this reference instead of a bare pointer and test it, so a press
    // after the manager is gone does nothing.
    Engine::Ref<FeedbackFormManager> self = this;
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

    // The manager is reused, so answers left from an earlier opening must go before the game fills
    // in new ones.
    responses.clear();
    prefilledResponses.clear();
    if (PrefillEntries) PrefillEntries(feedbackFormData->PrefilledEntries, prefilledResponses);

    // Fade starts from the current alpha, so it is set to zero first; otherwise a page left
    // visible would not fade in.
    if (feedbackUI) feedbackUI->alpha = 0;
    WebFormPost::Fade(feedbackUI.Get(), 1, false);
    SetShown(feedbackUI.Get(), true);
    SetShown(progressTxt.Get(), false);

    // The index must be zero before NextQuestion runs, which tells it that no question is on
    // screen yet and no answer is to be recorded.
    currentQuestionIndex = 0;
    hasSubmittedForm = false;
    OnFormClose = std::move(OnClose);
    NextQuestion();
}

void FeedbackFormManager::NextQuestion() {
    if (hasSubmittedForm) return;
    // The index is one past the question on screen. With 3 entries, the opening call shows entry 0
    // and leaves 1; the next two presses record answers 0 and 1 and show entries 1 and 2; the
    // fourth call records answer 2, finds 3 >= 3 and posts.
    if (currentQuestionIndex > 0 && entryUI) responses.push_back(entryUI->GetAnswer());

    const auto& entries = feedbackFormData->Entries;
    if (currentQuestionIndex >= static_cast<int>(entries.size())) {
        hasSubmittedForm = true;
        if (progressTxt) progressTxt->text = WebFormPost::PleaseWaitText;
        SetShown(progressTxt.Get(), true);
        if (!IsRoutineRunning(postRoutine)) postRoutine = StartRoutine(Post());
        SetShown(nextBtn.Get(), false);
        return;
    }

    const FeedbackFormEntry& entry = entries[static_cast<size_t>(currentQuestionIndex)];
    Engine::Ref<Engine::Button> next = nextBtn;
    Engine::Ref<Engine::Text> caption = nextBtnTxt;
    if (entryUI)
        entryUI->Init(entry, [next, caption] {
            if (next) next->interactable = true;
            if (caption) caption->text = "Next";
        });
    // A required question starts with the button locked, and the callback above unlocks it once an
    // option is chosen.
    if (nextBtn) nextBtn->interactable = !entry.IsRequired;
    if (nextBtnTxt) nextBtnTxt->text = entry.IsRequired ? "Select an option" : "Next";
    ++currentQuestionIndex;
}

Engine::Http::Fields FeedbackFormManager::BuildFormFields() const {
    Engine::Http::Fields fields;
    // Answers pair with entries by position: an entry past the last answer has none.
    auto add = [&fields](const std::vector<FeedbackFormEntry>& entries, const std::vector<std::string>& answers) {
        // Stopping at the shorter list lets the game fill in fewer answers than there are
        // prefilled entries: 3 entries with 2 answers give 2 fields.
        for (size_t k = 0; k < entries.size() && k < answers.size(); ++k)
            fields.emplace_back(entries[k].EntryID, answers[k]);
    };
    add(feedbackFormData->Entries, responses);
    add(feedbackFormData->PrefilledEntries, prefilledResponses);
    return fields;
}

Engine::Routine FeedbackFormManager::Post() {
    post.Send(feedbackFormData->BaseURL, BuildFormFields());
    co_await Engine::WaitUntil([this] { return post.Done(); });
    bool sent = WebFormPost::ReportOutcome(post.Result(), progressTxt.Get());
    // Cleared while this routine is still running, so that the IsRoutineRunning checks do not hold
    // back a new post.
    postRoutine = {};
    hasSubmittedForm = false;
    if (!sent) {
        // Thanks only for answers that arrived: these stay in the form to be sent again.
        OfferRetry();
        co_return;
    }
    co_await Engine::WaitForRealSeconds(WebFormPost::ReviewDelaySeconds);
    AskForReview();
}

void FeedbackFormManager::OfferRetry() {
    if (progressTxt) progressTxt->text = SendFailedText;
    SetShown(progressTxt.Get(), true);
    SetShown(nextBtn.Get(), true);
    if (nextBtnTxt) nextBtnTxt->text = "Try again";
    if (nextBtn) nextBtn->interactable = true;
    Engine::Ref<FeedbackFormManager> self = this;
    // The button must stop calling NextQuestion here, since that would record the last answer a
    // second time.
    StaticFunctions::CreateButton(
        nextBtn.Get(),
        [self] {
            if (self) self->RetryPost();
        },
        true);
}

void FeedbackFormManager::RetryPost() {
    if (IsRoutineRunning(postRoutine)) return;
    hasSubmittedForm = true;
    if (progressTxt) progressTxt->text = WebFormPost::PleaseWaitText;
    SetShown(nextBtn.Get(), false);
    // Post builds its fields anew from the stored responses, so nothing has to be asked again.
    postRoutine = StartRoutine(Post());
}

void FeedbackFormManager::AskForReview() {
    SetShown(progressTxt.Get(), false);
    SetShown(nextBtn.Get(), true);
    SetShown(entryUI.Get(), true);
    if (entryUI) entryUI->AskForReview(feedbackFormData->ReviewString);
    if (nextBtnTxt) nextBtnTxt->text = "Rate Us";
    if (nextBtn) nextBtn->interactable = true;
    // The action keeps its own copy of the address and so does not depend on this object.
    std::string url = feedbackFormData->RateUsURL;
    StaticFunctions::CreateButton(
        nextBtn.Get(), [url] { Engine::UrlOpener::Open(url); }, true);
}

void FeedbackFormManager::CloseForm() {
    // Runs as the fade starts, not when it ends; the page is still visible for a moment after the
    // callback.
    if (OnFormClose) OnFormClose();
    WebFormPost::Fade(feedbackUI.Get(), 0, true);
}

}  // namespace Vintrel
