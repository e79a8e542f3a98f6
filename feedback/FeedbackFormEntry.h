#pragma once
/// One question of the feedback form, or, among the prefilled entries, one answer the game fills
/// in itself (its Question is then the tag "gameName" or "playerData").
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Vintrel {

struct FeedbackFormEntry {
    std::string Question;
    /// The web form's field key: "entry." and the form's field number.
    std::string EntryID;
    /// Second line under a multiple-choice question.
    std::string SubHeading;
    /// Placeholder of a free-text question's text box.
    std::string InputFieldPlaceholder;
    /// Multiple choice (option buttons) rather than free text.
    bool IsMCQ = false;
    /// Next stays disabled until an option is chosen; a required free-text entry never enables it.
    bool IsRequired = false;
    std::vector<std::string> Choices;

    void Fields(Engine::FieldVisitor& f) {
        f("Question", Question);
        f("EntryID", EntryID);
        f("SubHeading", SubHeading);
        f("InputFieldPlaceholder", InputFieldPlaceholder);
        f("IsMCQ", IsMCQ);
        f("IsRequired", IsRequired);
        f("Choices", Choices);
    }
};

}  // namespace Vintrel
