#include "feedback/FeedbackFormManager.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"
#include "engine/platform/UrlOpener.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FeedbackFormManager> registrar("FeedbackFormManager");

constexpr float FadeSeconds = 0.3f;
constexpr float ReviewDelaySeconds = 1.0f;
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
    if (!settings->feedbackFormUrl.empty()) feedbackFormData->BaseURL = settings->feedbackFormUrl;
    if (!settings->storePageUrl.empty()) feedbackFormData->RateUsURL = settings->storePageUrl;
    responses.clear();
    int maxChoices = 0;
    for (const auto& e : feedbackFormData->Entries)
        maxChoices = std::max(maxChoices, static_cast<int>(e.Choices.size()));
    if (entryUI) entryUI->Prepare(maxChoices);
}

void FeedbackFormManager::OnDestroy() {
    // Nobody is left to hear the answer.
    if (request) Engine::Http::Cancel(request);
}

void FeedbackFormManager::SetShown(const Engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

void FeedbackFormManager::Fade(float to, bool deactivateAtEnd) {
    Engine::CanvasGroup* group = feedbackUI.Get();
    if (!group) return;
    // A fade still running (a close, say) must not end by hiding the form just opened.
    Engine::Tweens::Kill(group->Id());
    Engine::Ref<Engine::CanvasGroup> ref(group);
    auto* tween = Engine::Tweens::Value(group->alpha, to, FadeSeconds,
                                        [ref](float a) {
                                            if (ref) ref->alpha = a;
                                        })
                      ->SetUpdate(true)
                      ->SetTarget(ref);
    if (deactivateAtEnd)
        tween->OnComplete([ref] {
            if (ref) ref->gameObject().SetActive(false);
        });
}

void FeedbackFormManager::ShowFeedbackForm(PrefillCallback PrefillEntries, std::function<void()> OnClose) {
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

    responses.clear();
    prefilledResponses.clear();
    if (PrefillEntries) PrefillEntries(feedbackFormData->PrefilledEntries, prefilledResponses);

    if (feedbackUI) feedbackUI->alpha = 0;
    Fade(1, false);
    SetShown(feedbackUI.Get(), true);
    SetShown(progressTxt.Get(), false);

    currentQuestionIndex = 0;
    hasSubmittedForm = false;
    OnFormClose = std::move(OnClose);
    NextQuestion();
}

void FeedbackFormManager::NextQuestion() {
    if (hasSubmittedForm) return;
    if (currentQuestionIndex > 0 && entryUI) responses.push_back(entryUI->GetAnswer());

    const auto& entries = feedbackFormData->Entries;
    if (currentQuestionIndex >= static_cast<int>(entries.size())) {
        hasSubmittedForm = true;
        if (progressTxt) progressTxt->text = "Please Wait!";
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
    if (nextBtn) nextBtn->interactable = !entry.IsRequired;
    if (nextBtnTxt) nextBtnTxt->text = entry.IsRequired ? "Select an option" : "Next";
    ++currentQuestionIndex;
}

Engine::Http::Fields FeedbackFormManager::BuildFormFields() const {
    Engine::Http::Fields fields;
    // Answers pair with entries by position: an entry past the last answer has none.
    auto add = [&fields](const std::vector<FeedbackFormEntry>& entries, const std::vector<std::string>& answers) {
        for (size_t k = 0; k < entries.size() && k < answers.size(); ++k)
            fields.emplace_back(entries[k].EntryID, answers[k]);
    };
    add(feedbackFormData->Entries, responses);
    add(feedbackFormData->PrefilledEntries, prefilledResponses);
    return fields;
}

Engine::Routine FeedbackFormManager::Post() {
    auto result = std::make_shared<std::optional<Engine::Http::Response>>();
    // The answers travel only as encoded form values in the body; they are never logged.
    request = Engine::Http::PostForm(feedbackFormData->BaseURL, BuildFormFields(),
                                     [result](const Engine::Http::Response& r) { *result = r; });
    // Only a plain pointer in the awaited expression: GCC 12 mishandles owning captures there.
    const std::optional<Engine::Http::Response>* arrived = result.get();
    co_await Engine::WaitUntil([arrived] { return arrived->has_value(); });
    request = 0;

    if ((*result)->Succeeded()) {
        if (progressTxt) progressTxt->text = "Thank You! Your response has been Submitted";
        SetShown(progressTxt.Get(), true);
        Engine::Console::Log("Form upload complete!");
    } else {
        Engine::Console::Warning((*result)->error);
    }
    postRoutine = {};
    hasSubmittedForm = false;
    co_await Engine::WaitForRealSeconds(ReviewDelaySeconds);
    AskForReview();
}

void FeedbackFormManager::AskForReview() {
    SetShown(progressTxt.Get(), false);
    SetShown(nextBtn.Get(), true);
    SetShown(entryUI.Get(), true);
    if (entryUI) entryUI->AskForReview(feedbackFormData->ReviewString);
    if (nextBtnTxt) nextBtnTxt->text = "Rate Us";
    if (nextBtn) nextBtn->interactable = true;
    std::string url = feedbackFormData->RateUsURL;
    StaticFunctions::CreateButton(
        nextBtn.Get(), [url] { Engine::UrlOpener::Open(url); }, true);
}

void FeedbackFormManager::CloseForm() {
    if (OnFormClose) OnFormClose();
    Fade(0, true);
}

}  // namespace Vintrel
