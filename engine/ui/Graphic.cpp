/*
 * Multiplies the graphic's own colour by its state tint; state alpha and group alpha affect only
 * the alpha channel.
 */
#include "engine/ui/Graphic.h"

namespace Engine {

Color Graphic::DrawColor(const UINode& node) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
            color.a * stateTint.a * stateAlpha * node.group.alpha};
}

void Graphic::Fields(FieldVisitor& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

}  // namespace Engine
