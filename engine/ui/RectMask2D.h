#pragma once
/// Clips everything below it (drawing and pointer hits) to its rectangle, as a scroll view's
/// viewport needs.
#include "engine/core/Component.h"

namespace Engine {

class RectMask2D final : public Component {};

}  // namespace Engine
