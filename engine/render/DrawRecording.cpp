/*
 * Walks the recorded operations in order and issues the matching SDL calls. Blend modes, texture
 * mods and the clip rectangle persist inside SDL between calls, so each operation sets the state
 * it depends on, and a clip holds until the next Clip or NoClip. The recording keeps plain texture
 * pointers: the textures must still exist and belong to the renderer passed in.
 */
#include "engine/render/DrawRecording.h"

namespace Engine {

void DrawRecording::Replay(SDL_Renderer* sdl) const {
    for (const Op& op : ops) {
        switch (op.kind) {
        case Kind::Clear:
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, op.color.r, op.color.g, op.color.b, 255);
            SDL_RenderClear(sdl);
            break;
        case Kind::Copy:
        case Kind::CopyEx:
            SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.texture, op.color.a);
            SDL_SetTextureBlendMode(op.texture, op.blend);
            if (op.kind == Kind::Copy)
                SDL_RenderCopyF(sdl, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst);
            else
                SDL_RenderCopyExF(sdl, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst, op.angle, &op.center,
                                  op.flip);
            break;
        case Kind::Geometry:
            if (op.texture) {
                // Geometry takes its colour from the vertices, so the texture's own mods go back
                // to neutral.
                SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.texture, 255);
                SDL_SetTextureBlendMode(op.texture, op.blend);
            }
            // Geometry without a texture blends by the renderer's draw mode, so this is set as
            // well as the texture's.
            SDL_SetRenderDrawBlendMode(sdl, op.blend);
            // The cast relies on Vertex having the same memory layout as SDL_Vertex; changing
            // either breaks it. With no indices SDL gets null and takes the vertices three at a
            // time, in order.
            SDL_RenderGeometry(sdl, op.texture, reinterpret_cast<const SDL_Vertex*>(op.vertices.data()),
                               static_cast<int>(op.vertices.size()), op.indices.empty() ? nullptr : op.indices.data(),
                               static_cast<int>(op.indices.size()));
            break;
        case Kind::Fill:
            SDL_SetRenderDrawBlendMode(sdl, op.blend);
            SDL_SetRenderDrawColor(sdl, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRectF(sdl, &op.dst);
            break;
        case Kind::Clip:
            SDL_RenderSetClipRect(sdl, &op.clip);
            break;
        case Kind::NoClip:
            SDL_RenderSetClipRect(sdl, nullptr);
            break;
        }
    }
}

}  // namespace Engine
