#pragma once
/// Runs the data-driven feedback form one question at a time in a single view, posts the answers
/// (with the ones the game fills in) to a web form, then turns into a "Rate Us" page that opens
/// the store page. It lives on the persistent root and is reused for every opening; its fades run
/// on real time, so it works while the game is paused.
#include <functional>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "engine/core/Component.h"
#include "engine/http/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "feedback/FeedbackFormData.h"
#include "feedback/FeedbackFormEntryUI.h"
#include "feedback/WebFormPost.h"

namespace Vintrel {

class FeedbackFormManager : public Engine::Component {
public:
    using PrefillCallback = std::function<void(const std::vector<FeedbackFormEntry>&, std::vector<std::string>&)>;

    Engine::DataAsset<FeedbackFormData> feedbackFormData;
    Engine::Ref<FeedbackFormEntryUI> entryUI;
    /// The whole form; its object is shown and hidden, its alpha faded.
    Engine::Ref<Engine::CanvasGroup> feedbackUI;
    Engine::Ref<Engine::Button> closeFormBtn;
    Engine::Ref<Engine::Button> nextBtn;
    Engine::Ref<Engine::Text> nextBtnTxt;
    /// "Please Wait!" and the thank-you line.
    Engine::Ref<Engine::Text> progressTxt;
    /// Deployment settings: the form's address and the store page replace the asset's when set.
    Engine::DataAsset<GameSettings> settings;

    int currentQuestionIndex = 0;
    Engine::RoutineHandle postRoutine;
    bool hasSubmittedForm = false;
    std::function<void()> OnFormClose;
    /// The answers to the shown questions, by position.
    std::vector<std::string> responses;
    /// The answers the game filled in, by position.
    std::vector<std::string> prefilledResponses;

    /// Opens the form at its first question. `PrefillEntries` (may be empty) is called once with
    /// the prefilled entries and the list of their answers to fill.
    void ShowFeedbackForm(PrefillCallback PrefillEntries, std::function<void()> OnClose);
    /// Records the shown question's answer and shows the next, or starts the post after the last.
    void NextQuestion();
    /// Turns the form into the review page, whose button opens the store page.
    void AskForReview();
    /// After a failed post: the answers stay, the failure line shows and the button sends them
    /// again.
    void OfferRetry();
    void RetryPost();

    static constexpr const char* SendFailedText = "Could not send, try again later";
    /// Fades the form out; a post under way goes on.
    void CloseForm();

    /// The post's form fields: the answered questions in order, then the answered prefilled ones.
    Engine::Http::Fields BuildFormFields() const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine Post();
    void SetShown(const Engine::Component* c, bool shown);
    WebFormPost post;
};

}  // namespace Vintrel
