// Emscripten 3.1.6's SDL2_ttf port is 2.0.15, older than the alignment of wrapped text
// (2.0.18). For the browser build only, these give the same calls, implemented in
// engine/web/TtfWrapWeb.cpp.
#pragma once
#include_next <SDL_ttf.h>

#if SDL_TTF_COMPILEDVERSION < SDL_VERSIONNUM(2, 0, 18)
#define TTF_WRAPPED_ALIGN_LEFT 0
#define TTF_WRAPPED_ALIGN_CENTER 1
#define TTF_WRAPPED_ALIGN_RIGHT 2
void TTF_SetFontWrappedAlign(TTF_Font* font, int align);
SDL_Surface* CraglineRenderUTF8BlendedWrapped(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength);
#define TTF_RenderUTF8_Blended_Wrapped CraglineRenderUTF8BlendedWrapped
#endif
