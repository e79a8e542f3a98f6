#pragma once
/// The root of a UI tree. Its size in canvas units follows the screen: the reference resolution
/// (1080 x 1920 by default) is scaled to the window, matching the width, the height or a blend
/// of the two. With `matchOrientation` the reference turns its sides to follow the screen, so a
/// portrait layout keeps its scale in landscape. Root canvases draw after the world, in
/// ascending `sortingOrder` (then in the order they were enabled), through one renderer overlay.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    /// 0 scales by width, 1 by height; in between blends the two logarithmically.
    float matchWidthOrHeight = 0;
    bool matchOrientation = true;
    int sortingOrder = 0;

    ~Canvas() override;

    /// No canvas above it: this canvas sizes and draws its tree. A nested canvas is an ordinary
    /// element of its parent's tree.
    bool isRootCanvas() const;
    /// Window pixels per canvas unit.
    float scaleFactor() const;
    /// Canvas units across and up.
    Vec2 size() const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
    /// The canvas's own rectangle: the whole screen.
    UIPlacement RootPlacement() const;

    /// The scale for a screen of `width` x `height` window pixels.
    static float ScaleFactorFor(Vec2 reference, float match, bool matchOrientation, int width, int height);
    /// Enabled root canvases in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvases();
    /// The same into `out` (cleared first), which keeps its room.
    static void RootCanvases(std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& f) override;

private:
    uint64_t enableIndex = 0;
};

}  // namespace Engine
