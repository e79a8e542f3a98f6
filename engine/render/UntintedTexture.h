#pragma once
// A texture drawn as its own pixels while this lives (no tint, no fade, no blending), to copy or
// read it; its tint, fade and blending come back after.
#include <SDL.h>

namespace Engine {

class UntintedTexture {
public:
    explicit UntintedTexture(SDL_Texture* texture) : texture(texture) {
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    ~UntintedTexture() {
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
        SDL_SetTextureBlendMode(texture, blend);
    }
    UntintedTexture(const UntintedTexture&) = delete;
    UntintedTexture& operator=(const UntintedTexture&) = delete;

    /// The blending the texture had (and gets back).
    SDL_BlendMode Blend() const { return blend; }

private:
    SDL_Texture* texture;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

}  // namespace Engine
