#pragma once
/// A music track or sound with its settings. Clips are file names under data/audio.
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct AudioDetail {
    std::string clip;
    float volume = 1;  // target volume, 0 to 1
    bool RandomPitch = false;
    float pitch = 1;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
