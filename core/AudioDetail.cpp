/*
 * Names a clip's four settings for whichever visitor walks the record.
 */
#include "core/AudioDetail.h"

namespace Vintrel {

void AudioDetail::Fields(Engine::FieldVisitor& f) {
    f("clip", clip);
    f("volume", volume);
    f("RandomPitch", RandomPitch);
    f("pitch", pitch);
}

}  // namespace Vintrel
