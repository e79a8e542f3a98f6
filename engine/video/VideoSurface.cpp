/*
 * Each Draw takes the player's current pixels, uploads them to a texture keyed by that player if
 * the picture serial has changed, and draws it tinted inside the node's canvas rectangle. Missing
 * or undersized pixels, an empty rectangle or a fully transparent tint end the call before a
 * texture is requested.
 */
#include "engine/video/VideoSurface.h"

#include <SDL.h>

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/TextureCache.h"
#include "engine/video/VideoPlayer.h"

namespace Engine {
namespace {
const Registrar<VideoSurface> registrar("VideoSurface");
}

void VideoSurface::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("player", player);
    f("preserveAspect", preserveAspect);
}

void VideoSurface::Draw(const UIDrawContext& dc, const UINode& node) {
    VideoPlayer* p = player.Get();
    if (!p) return;
    const std::vector<uint8_t>* pixels = p->CurrentPixels();
    int w = p->width(), h = p->height();
    if (!pixels || w <= 0 || h <= 0 || pixels->size() < static_cast<size_t>(w) * h * 4) return;
    Rect r = node.placement.CanvasRect();
    if (r.width <= 0 || r.height <= 0) return;
    Rgba8 tint = ToRgba8(DrawColor(node));
    if (tint.a == 0) return;

    // Players that differ in index or generation get different keys, so they do not share a
    // texture.
    std::string key = "video:" + std::to_string(p->Id().index) + ":" + std::to_string(p->Id().generation);
    Texture* tex = dc.ctx.Textures().Streaming(key, w, h);
    if (!tex) return;
    if (tex->stamp != p->PictureSerial()) {
        SDL_UpdateTexture(tex->sdl, nullptr, pixels->data(), w * 4);
        tex->stamp = p->PictureSerial();
    }
    // A 200x100 video in a 300x100 rectangle: 3 > 2, so the width becomes 200 and x moves right by
    // 50.
    if (preserveAspect) {
        float aspect = static_cast<float>(w) / static_cast<float>(h);
        if (r.width / r.height > aspect) {
            float fw = r.height * aspect;
            r = {r.x + (r.width - fw) * 0.5f, r.y, fw, r.height};
        } else {
            float fh = r.width / aspect;
            r = {r.x, r.y + (r.height - fh) * 0.5f, r.width, fh};
        }
    }
    dc.ctx.DrawTexture(tex->sdl, nullptr, dc.ToOutput(r), 0, {}, false, false, tint);
}

}  // namespace Engine
