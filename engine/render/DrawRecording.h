#pragma once
/// The SDL calls a drawn frame makes, kept so the same frame can be drawn again with SDL alone:
/// the benchmarks' bare baseline for what the engine adds on top of SDL.
#include <SDL.h>

#include <vector>

#include "engine/render/RenderContext.h"

namespace Engine {

struct DrawRecording {
    enum class Kind { Clear, Copy, CopyEx, Geometry, Fill, Clip, NoClip };
    struct Op {
        Kind kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        bool hasSrc = false;
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0;
        SDL_FPoint center{};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        Rgba8 color;  // the texture's colour and alpha mod, or the fill colour
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // a copy's texture blending, or the drawing's
        SDL_Rect clip{};
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Op> ops;

    void Clear() { ops.clear(); }
    /// Makes the recorded calls again on `sdl` (its current target).
    void Replay(SDL_Renderer* sdl) const;
};

}  // namespace Engine
