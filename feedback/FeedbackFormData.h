#pragma once
/// The feedback form as data (data/tables/feedback_form.json): the questions shown, the answers
/// the game fills in, and the texts and addresses of the page after the post.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "feedback/FeedbackFormEntry.h"

namespace Vintrel {

struct FeedbackFormData {
    /// The web form's response endpoint, posted to. A deployment setting: the settings file's
    /// "feedbackFormUrl" replaces it when set.
    std::string BaseURL;
    /// The questions, in order; at least one.
    std::vector<FeedbackFormEntry> Entries;
    /// Hidden questions answered by the game.
    std::vector<FeedbackFormEntry> PrefilledEntries;
    /// Opened by "Rate Us": the game's store page; the settings file's "storePageUrl" replaces
    /// it when set.
    std::string RateUsURL;
    /// Shown on the page after the post.
    std::string ReviewString;

    void Fields(Engine::FieldVisitor& f) {
        f("BaseURL", BaseURL);
        f("Entries", Entries);
        f("PrefilledEntries", PrefilledEntries);
        f("RateUsURL", RateUsURL);
        f("ReviewString", ReviewString);
    }
};

}  // namespace Vintrel
