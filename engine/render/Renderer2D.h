#pragma once
/// Base of every world renderer (sprites, shapes, lines, trails, particles, world text): its
/// sorting layer and order, a tint colour, and the draw call the frame renderer makes through the
/// main camera. Renderers draw by sorting layer, then sorting order, then creation order.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class RenderContext;

/// An axis-aligned box in world units.
struct Bounds {
    Vec2 center;
    Vec2 size;
    Vec2 min() const { return center - size * 0.5f; }
    Vec2 max() const { return center + size * 0.5f; }
    /// The smallest box holding `points` (a zero box at the origin when there are none).
    static Bounds Enclosing(const std::vector<Vec2>& points);
};

/// Named sorting layers; a renderer's layer may also be any other number. Lower draws first.
namespace SortingLayers {
/// The value of a named layer ("Background", "Default", ...); false when the name is unknown.
bool ValueOf(const std::string& name, int& value);
/// The name of a value, or "" when it has none.
std::string NameOf(int value);
}  // namespace SortingLayers

class Renderer2D : public Component {
public:
    Renderer2D();
    ~Renderer2D() override;

    /// Written in files as a layer name or a number.
    int sortingLayer = 0;
    int sortingOrder = 0;
    /// Multiplies everything the renderer draws.
    Color color = Color::White();

    /// Draws through the context's camera mapping.
    virtual void Draw(RenderContext& ctx) = 0;
    /// World-space box of what is drawn.
    virtual Bounds bounds() const;
    /// Loads what drawing will need (pictures, cached shapes) ahead of the first draw; the frame
    /// renderer calls it once for each new renderer, shown or not, before the frame it appears in.
    virtual void Prepare(RenderContext&) {}

    void Fields(FieldVisitor& f) override;

    /// Creation order, the last tie-break of drawing order.
    uint64_t CreationIndex() const { return creationIndex; }
    /// True when `a` draws before (under) `b`.
    static bool DrawsBefore(const Renderer2D& a, const Renderer2D& b);
    /// Every renderer that exists (enabled or not), in creation order.
    static const std::vector<Renderer2D*>& All();

private:
    uint64_t creationIndex;
};

}  // namespace Engine
