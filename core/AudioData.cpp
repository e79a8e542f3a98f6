/*
 * Lists the audio record's three fields by name for a visitor.
 */
#include "core/AudioData.h"

namespace Vintrel {

void AudioData::Fields(Engine::FieldVisitor& f) {
    f("AudioClips", AudioClips);
    f("titleMusic", titleMusic);
    f("levelMusic", levelMusic);
}

}  // namespace Vintrel
