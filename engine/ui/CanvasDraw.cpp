/*
 * Draws the root canvases bottom first, walking each tree and handing its live graphics a shared
 * draw context. The current clip is remembered from node to node, so the renderer's clip changes
 * only when a node needs a different one, and it is lifted before the next canvas starts.
 */
#include "engine/ui/CanvasDraw.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/KeptList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine::CanvasDraw {

void Draw(Canvas& canvas, RenderContext& ctx) {
    float s = canvas.scaleFactor();
    Vec2 px = ctx.PixelScale();
    UIDrawContext dc{ctx, {s * px.x, s * px.y}, canvas.size().y};
    bool clipping = false;
    Rect clip;
    WalkCanvas(canvas, [&](const UINode& node) {
        if (node.clipped) {
            // SDL treats an empty clip as none, so an element clipped away is skipped instead.
            if (node.clip.width <= 0 || node.clip.height <= 0) return false;
            if (!clipping || !(clip == node.clip)) {
                PixelRect r = dc.ToOutput(node.clip);
                // Rounds outward so partly covered edge pixels stay visible: a span from 10.4 to
                // 20.2 becomes 10 to 21, 11 pixels wide.
                int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
                int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
                if (x1 <= x0 || y1 <= y0) return false;
                int sr[4] = {x0, y0, x1 - x0, y1 - y0};
                ctx.SetClip(sr);
                clipping = true;
                clip = node.clip;
            }
        } else if (clipping) {
            // The previous node's clip would otherwise cut this unclipped one.
            ctx.SetClip(nullptr);
            clipping = false;
        }
        // A group at alpha 0 hides its own graphics; a child group may still ignore it.
        if (node.group.alpha <= 0) return true;
        // A negative count means the node carries no graphics list, so the components are searched
        // instead; zero means there is nothing to draw.
        if (node.graphicCount >= 0) {
            for (int i = 0; i < node.graphicCount; ++i)
                if (Graphic* g = node.graphics[i]; g->isActiveAndEnabled() && !g->IsDestroying()) g->Draw(dc, node);
            return true;
        }
        for (auto& c : node.object->Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled() && !g->IsDestroying())
                g->Draw(dc, node);
        return true;
    });
    if (clipping) ctx.SetClip(nullptr);
}

void DrawAll(RenderContext& ctx) {
    KeptList<Canvas*> roots;
    Canvas::RootCanvases(roots.list);
    for (Canvas* c : roots.list) Draw(*c, ctx);
}

}  // namespace Engine::CanvasDraw
