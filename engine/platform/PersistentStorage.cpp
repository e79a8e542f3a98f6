#include "engine/platform/PersistentStorage.h"

namespace Engine::PersistentStorage {

void Committed() {}  // the rename already made it durable

}  // namespace Engine::PersistentStorage
