/*
 * Maps a scene reference's three fields to and from their keys.
 */
#include "core/SerializedScene.h"

namespace Vintrel {

void SerializedScene::Fields(Engine::FieldVisitor& f) {
    f("sceneName", sceneName);
    f("scenePath", scenePath);
    f("buildIndex", buildIndex);
}

}  // namespace Vintrel
