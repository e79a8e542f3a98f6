#pragma once
/// The game's sound effects and music settings.
#include <string>
#include <vector>

#include "core/AudioDetail.h"

namespace Vintrel {

struct AudioData {
    /// Every sound-effect clip (file names under data/audio), handed to the effect player at start-up.
    std::vector<std::string> AudioClips;
    AudioDetail titleMusic;
    AudioDetail levelMusic;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
