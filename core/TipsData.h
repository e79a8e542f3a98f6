#pragma once
/// Hint texts shown in levels.
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Vintrel {

struct TipsData {
    std::vector<std::string> tips;

    /// A uniformly drawn tip (engine random generator). The list must not be empty.
    const std::string& GetRandomTip() const;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
