#pragma once
/// The fixed rating survey: a rating, a bug report and a suggestion on pages shown one at a time,
/// posted with the player's saved data to a web form whose field keys are built in; and a one-tap
/// yes/no vote posted at once without the survey. After each post a review page's "Rate Us" opens
/// the maker's page in the store. It lives on the persistent root; no game flow opens it, scene
/// data does (the actions "FeedbackManager.SubmitVote" and friends). Fades run on real time.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/ILogger.h"
#include "core/PlayerData.h"
#include "engine/core/Component.h"
#include "engine/http/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "feedback/WebFormPost.h"

namespace Vintrel {

class FeedbackManager : public Engine::Component, public ILogger {
public:
    /// The whole survey; its object is shown and hidden, its alpha faded.
    Engine::Ref<Engine::CanvasGroup> feedbackUI;
    Engine::Ref<Engine::Button> closeFormBtn;
    /// The pages, shown one at a time.
    std::vector<Engine::Ref<Engine::GameObject>> questionsPages;
    /// Shown after the post.
    Engine::Ref<Engine::GameObject> reviewPage;
    /// Next, Submit, then Rate Us.
    Engine::Ref<Engine::Button> nextBtn;
    Engine::Ref<Engine::Text> nextBtnTxt;
    /// Button i gives the rating i + 1.
    std::vector<Engine::Ref<Engine::Button>> ratingBtns;
    /// "Please Wait!" and the thank-you line.
    Engine::Ref<Engine::Text> progressTxt;
    Engine::Ref<Engine::InputField> bugsInput;
    Engine::Ref<Engine::InputField> suggestionInput;
    /// Deployment settings: the web form's address and the maker's store page.
    Engine::DataAsset<GameSettings> settings;

    /// The next page to show.
    int currentQuestionIndex = 0;
    Engine::RoutineHandle postRoutine;
    /// A post has been started from the pages and has not finished.
    bool hasSubmittedForm = false;
    /// The chosen rating, in decimal.
    std::string rating;
    std::string bugs;
    std::string suggestion;
    /// The JSON form of the player's record; empty for a vote.
    std::string playerData;
    /// Opened by "Rate Us" (the settings' "developerPageUrl").
    std::string rateUsLink;
    /// The web form's field keys for rating, bugs, suggestion and player data; the form behind
    /// BASE_URL numbers its fields this way.
    static constexpr std::array<const char*, 4> entryTags{"entry.1861656638", "entry.261160075", "entry.1307739024",
                                                          "entry.288398061"};
    /// The web form's response endpoint (the settings' "surveyFormUrl").
    std::string BASE_URL;
    std::function<void()> OnFormClose;

    /// Opens the survey at its first page for `data`; `OnClose` (may be empty) runs on closing.
    void ShowFeedbackForm(const PlayerData& data, std::function<void()> OnClose);
    /// Shows the next page, or starts the post after the last one.
    void NextQuestion();
    /// A rating button's action: records the rating and enables Next.
    void SubmitRating(const std::string& rating);
    /// Posts a one-tap vote at once, without the survey and without the player's data.
    void SubmitVote(bool vote);
    /// Turns the survey into the review page, whose button opens `rateUsLink`.
    void AskForReview();
    /// Fades the survey out; a post under way goes on.
    void CloseForm();
    /// ILogger: hands the record to the game's logger.
    void Log(const LogData& logData) override;

    /// The post's fields, in the web form's order.
    Engine::Http::Fields BuildFormFields() const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine Post();
    void StartPost();
    WebFormPost post;
};

}  // namespace Vintrel
