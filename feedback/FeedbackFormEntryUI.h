#pragma once
/// The feedback form's one question view: a question line, and either a sub-heading with option
/// buttons (multiple choice) or a text box (free text). The option buttons are a pool built once
/// from the template button; a question shows as many as it has choices.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "feedback/FeedbackFormEntry.h"

namespace Vintrel {

class FeedbackFormEntryUI : public Engine::Component {
public:
    Engine::Ref<Engine::Text> questionTxt;
    Engine::Ref<Engine::Text> subHeadingTxt;
    Engine::Ref<Engine::InputField> inputField;
    Engine::Ref<Engine::RectTransform> optionsHolder;
    /// The template option button, with a text label child; the pool's first button.
    Engine::Ref<Engine::Button> optionsBtn;

    /// The option chosen for the current question; empty until one is.
    std::string answer;
    bool hasChoices = false;
    std::vector<Engine::Ref<Engine::Button>> choiceBtns;

    /// Builds the pool: the template, hidden, then maxChoices - 1 copies of it in the holder.
    void Prepare(int maxChoices);
    /// Shows one question; choosing an option calls `OnOptionSelected` and then records it.
    void Init(const FeedbackFormEntry& entry, std::function<void()> OnOptionSelected);
    /// Shows `reviewTxt` as the question line, with the text box and the options hidden.
    void AskForReview(const std::string& reviewTxt);
    /// The chosen option of a multiple-choice question, otherwise the text box's content.
    std::string GetAnswer() const;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
