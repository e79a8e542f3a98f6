/*
 * Hands out the text of the CRAGLINE_VERSION macro, which the build must define.
 */
#include "app/GameVersion.h"

namespace Vintrel {
const char* ApplicationVersion() { return CRAGLINE_VERSION; }
}  // namespace Vintrel
