// The data folder is an IndexedDB-backed folder (IDBFS, mounted and loaded by pre.js before the
// game starts). Files are written and renamed in memory first, so the atomic replace holds
// there; each save then writes the folder back to IndexedDB.
#include <emscripten.h>

#include "engine/platform/PersistentStorage.h"

namespace Engine::PersistentStorage {

void Committed() {
    EM_ASM({
        if (Module.craglineSyncSaves) Module.craglineSyncSaves();
    });
}

}  // namespace Engine::PersistentStorage
