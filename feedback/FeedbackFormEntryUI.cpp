/*
 * Shows one feedback question at a time on a reused set of widgets and holds the player's answer
 * to it. Prepare builds the pool of option buttons and has to run before Init, which only draws on
 * that pool. Init then sets the widgets up for an entry and wires each button to store its choice.
 * GetAnswer reads back that choice or the typed text, and AskForReview reduces the widgets to a
 * single text.
 */
#include "feedback/FeedbackFormEntryUI.h"

#include <algorithm>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FeedbackFormEntryUI> registrar("FeedbackFormEntryUI");

void SetObjectActive(const Engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}

Engine::Text* LabelOf(Engine::Button& button) { return button.gameObject().GetComponentInChildren<Engine::Text>(true); }
}  // namespace

void FeedbackFormEntryUI::Fields(Engine::FieldVisitor& f) {
    f("questionTxt", questionTxt);
    f("subHeadingTxt", subHeadingTxt);
    f("inputField", inputField);
    f("optionsHolder", optionsHolder);
    f("optionsBtn", optionsBtn);
}

// The original button is the first of the pool and the template for the rest: maxChoices 4 adds
// three copies, with 1 to 3 appended to their names.
void FeedbackFormEntryUI::Prepare(int maxChoices) {
    choiceBtns.clear();
    if (!optionsBtn) return;
    choiceBtns.push_back(optionsBtn);
    SetObjectActive(optionsBtn.Get(), false);
    Engine::Transform* holder = optionsHolder ? &optionsHolder->transform() : nullptr;
    for (int k = 1; k < maxChoices; ++k) {
        Engine::GameObject* copy = Engine::Instantiate(&optionsBtn->gameObject(), holder);
        Engine::Button* button = copy ? copy->GetComponent<Engine::Button>() : nullptr;
        if (!button) continue;
        copy->name = optionsBtn->gameObject().name + std::to_string(k);
        choiceBtns.emplace_back(button);
    }
}

void FeedbackFormEntryUI::Init(const FeedbackFormEntry& entry, std::function<void()> OnOptionSelected) {
    answer.clear();
    if (inputField) inputField->SetText("");
    // Hides the previous question's options first: going from five choices to two, the last three
    // buttons stay hidden.
    for (auto& b : choiceBtns) SetObjectActive(b.Get(), false);

    if (questionTxt) questionTxt->text = entry.Question;
    hasChoices = entry.IsMCQ;

    if (hasChoices) {
        SetObjectActive(inputField.Get(), false);
        SetObjectActive(optionsHolder.Get(), true);
        SetObjectActive(subHeadingTxt.Get(), true);
        if (subHeadingTxt) subHeadingTxt->text = entry.SubHeading;
    } else {
        if (inputField && !entry.InputFieldPlaceholder.empty())
            if (Engine::Text* placeholder = dynamic_cast<Engine::Text*>(inputField->placeholder.Get()))
                placeholder->text = entry.InputFieldPlaceholder;
        SetObjectActive(inputField.Get(), true);
        SetObjectActive(optionsHolder.Get(), false);
        SetObjectActive(subHeadingTxt.Get(), false);
    }

    // A question with more choices than the pool holds shows the ones that fit.
    size_t shown = std::min(entry.Choices.size(), choiceBtns.size());
    for (size_t k = 0; k < shown; ++k) {
        Engine::Button* button = choiceBtns[k].Get();
        if (!button) continue;
        // The click handler outlives this call, so it holds its own copy of the choice and checks
        // the reference before writing.
        Engine::Ref<FeedbackFormEntryUI> self = this;
        std::string choice = entry.Choices[k];
        StaticFunctions::CreateButton(
            button,
            [self, choice, OnOptionSelected] {
                // Runs before the answer is stored, so GetAnswer called from inside it still
                // returns the earlier choice, or empty text on the first click.
                if (OnOptionSelected) OnOptionSelected();
                if (self) self->answer = choice;
            },
            true);
        if (Engine::Text* label = LabelOf(*button)) label->text = choice;
        button->gameObject().SetActive(true);
    }
}

void FeedbackFormEntryUI::AskForReview(const std::string& reviewTxt) {
    if (questionTxt) questionTxt->text = reviewTxt;
    SetObjectActive(inputField.Get(), false);
    SetObjectActive(optionsHolder.Get(), false);
    SetObjectActive(subHeadingTxt.Get(), false);
}

// For multiple choice, empty text means that no option has been clicked since Init.
std::string FeedbackFormEntryUI::GetAnswer() const {
    if (hasChoices) return answer;
    return inputField ? inputField->text() : std::string();
}

}  // namespace Vintrel
