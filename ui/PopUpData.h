#pragma once
/// A pop-up message as a plain record; also the JSON of the remote value "message". Absent text
/// fields are "none", which is not the same as empty: an empty caption hides its button but
/// still shows the row of answer buttons.
#include <optional>
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct PopUpData {
    std::optional<std::string> message;
    std::optional<std::string> heading;
    std::optional<std::string> yesText;
    std::optional<std::string> noText;
    bool canClose = true;
    bool isActive = false;
    /// Opened by the answer button when set.
    std::optional<std::string> redirectURL;

    /// Longest message JSON accepted; far more than a pop-up can show.
    static constexpr size_t MaxJsonBytes = size_t{64} << 10;

    void Fields(Engine::FieldVisitor& f);

    /// The record in a JSON text; nothing when the text is not a JSON object or a field has the
    /// wrong type.
    static std::optional<PopUpData> Parse(const std::string& json);
};

}  // namespace Vintrel
