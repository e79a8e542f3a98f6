#pragma once
/// A reference to a scene: the name it is loaded by, its data path and its place in the build list.
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct SerializedScene {
    std::string sceneName;
    std::string scenePath;
    int buildIndex = -1;  // -1: not in the build list (a reference made at run time carries the name alone)

    bool operator==(const SerializedScene&) const = default;
    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
