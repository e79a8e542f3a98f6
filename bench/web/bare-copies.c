// The ceiling for the browser build's frame rate: a page that only asks SDL's WebGL renderer for
// `n` full-screen copies of an alpha-blended picture (540 x 960, scaled linearly) per frame, on a
// canvas of the game's CSS box and pixel ratio, paced by requestAnimationFrame like the game.
// With sprites=M it also draws M small pictures (96 x 96 pixels), each from its own texture, as a
// frame's many sprites would.
// Address: bare-copies.html?n=N&ratio=R[&sprites=M][&target] (target: draw into a texture, then
// copy it out).
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;
static SDL_Texture* picture;
static SDL_Texture* target;
static int copies;
enum { MaxSprites = 256 };
static SDL_Texture* sprites[MaxSprites];
static int spriteCount;

static void Frame(void) {
    if (target) SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < copies; ++i) SDL_RenderCopy(renderer, picture, NULL, NULL);
    for (int i = 0; i < spriteCount; ++i) {
        SDL_Rect r = {(i * 53) % 440, (i * 97) % 860, 96, 96};
        SDL_RenderCopy(renderer, sprites[i], NULL, &r);
    }
    if (target) {
        SDL_SetRenderTarget(renderer, NULL);
        SDL_RenderCopy(renderer, target, NULL, NULL);
    }
    SDL_RenderPresent(renderer);
}

int main(void) {
    copies = EM_ASM_INT({ return +(new URLSearchParams(location.search).get('n') || 0); });
    spriteCount = EM_ASM_INT({ return +(new URLSearchParams(location.search).get('sprites') || 0); });
    if (spriteCount > MaxSprites) spriteCount = MaxSprites;
    int viaTarget = EM_ASM_INT({ return new URLSearchParams(location.search).has('target') ? 1 : 0; });
    int cssW = EM_ASM_INT({ return Module.cssWidth; }), cssH = EM_ASM_INT({ return Module.cssHeight; });
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, cssW, cssH, SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return 1;
    int w, h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    Uint32* px = (Uint32*)s->pixels;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            px[y * (s->pitch / 4) + x] = (Uint32)(128 + (x & 127)) << 24 | (Uint32)((x * 7) & 255) << 16 |
                                         (Uint32)((y * 3) & 255) << 8 | 90u;
    picture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < spriteCount; ++i) {
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(small, NULL, SDL_MapRGBA(small->format, (Uint8)(i * 40), 120, (Uint8)(255 - i * 7), 200));
        sprites[i] = SDL_CreateTextureFromSurface(renderer, small);
        SDL_FreeSurface(small);
        SDL_SetTextureBlendMode(sprites[i], SDL_BLENDMODE_BLEND);
    }
    if (viaTarget) target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    EM_ASM({ Module.drawable = $0 + 'x' + $1; }, w, h);
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
