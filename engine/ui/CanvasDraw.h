#pragma once
/// Draws the root canvases after the world: each tree in hierarchy order, every element placed
/// and clipped by its rectangle, with the alpha of the groups above it multiplied in.
namespace Engine {

class Canvas;
class RenderContext;

namespace CanvasDraw {
void DrawAll(RenderContext& ctx);
void Draw(Canvas& canvas, RenderContext& ctx);
}  // namespace CanvasDraw

}  // namespace Engine
