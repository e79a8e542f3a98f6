/*
 * Registers RectMask2D by name; the component itself holds no data.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<RectMask2D> registrar("RectMask2D");
}
}  // namespace Engine
