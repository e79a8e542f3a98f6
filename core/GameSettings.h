#pragma once
/// Deployment settings of the build that the game itself reads (data/tables/settings.json).
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct GameSettings {
    /// The game's store page, opened by the forced-update notice.
    std::string storePageUrl;

    void Fields(Engine::FieldVisitor& f) { f("storePageUrl", storePageUrl); }
};

}  // namespace Vintrel
