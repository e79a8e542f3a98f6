#include "ui/PopUpData.h"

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
    Engine::Json j = Engine::Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    PopUpData data;
    try {
        Engine::FromJsonInPlace(j, data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return data;
}

}  // namespace Vintrel
