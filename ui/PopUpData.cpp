/*
 * Parsing runs in three gates: a size-capped JSON parse, a check that the result is an object,
 * then a fill through Fields, whose strings are the JSON keys.
 */
#include "ui/PopUpData.h"

#include "engine/core/JsonReader.h"

namespace Vintrel {

void PopUpData::Fields(Engine::FieldVisitor& f) {
    f("message", message);
    f("heading", heading);
    f("yesText", yesText);
    f("noText", noText);
    f("canClose", canClose);
    f("isActive", isActive);
    f("redirectURL", redirectURL);
}

std::optional<PopUpData> PopUpData::Parse(const std::string& json) {
    std::optional<Engine::Json> j = Engine::ParseJson(json, nullptr, {.maxBytes = MaxJsonBytes});
    if (!j || !j->is_object()) return std::nullopt;
    PopUpData data;
    // A throw midway may leave the record half filled, so it is dropped.
    try {
        Engine::FromJsonInPlace(*j, data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return data;
}

}  // namespace Vintrel
