#pragma once
/// Base of everything a canvas draws (images, text labels). A graphic fills its object's
/// rectangle, is tinted by `color`, by the state of a control that drives it and by the alpha of
/// the groups above it, and takes pointer hits when it is a raycast target.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/UITree.h"

namespace Engine {

/// What a graphic draws with: the frame's context and the canvas-to-output mapping.
struct UIDrawContext {
    RenderContext& ctx;
    /// Output pixels per canvas unit along x and y.
    Vec2 unitToOutput{1, 1};
    /// Canvas height in canvas units (canvas y grows upwards, output y downwards).
    float canvasHeight = 0;

    Vec2 ToOutput(Vec2 canvasPoint) const {
        return {canvasPoint.x * unitToOutput.x, (canvasHeight - canvasPoint.y) * unitToOutput.y};
    }
    /// A canvas rectangle in output pixels (top-left corner and size).
    PixelRect ToOutput(const Rect& r) const {
        return {r.x * unitToOutput.x, (canvasHeight - r.y - r.height) * unitToOutput.y, r.width * unitToOutput.x,
                r.height * unitToOutput.y};
    }
};

class Graphic : public Component {
public:
    Color color = Color::White();
    /// Takes pointer hits (whatever its alpha).
    bool raycastTarget = true;

    /// Set by a control that drives this graphic (a button's state tint); not saved.
    Color stateTint = Color::White();
    /// Set by a control that shows or hides this graphic (a toggle's checkmark); not saved.
    float stateAlpha = 1;

    /// `color` with the state tint, the state alpha and the groups' alpha applied.
    Color DrawColor(const UINode& node) const;
    virtual void Draw(const UIDrawContext& dc, const UINode& node) = 0;
    /// True when a canvas point hits this graphic; by default anywhere inside its rectangle.
    virtual bool HitTest(Vec2 canvasPoint, const UINode& node) const { return node.Contains(canvasPoint); }

    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine
