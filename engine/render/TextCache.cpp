#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>

#include "engine/render/RenderContext.h"

namespace Engine {
namespace {
int WrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

SDL_Surface* Rasterise(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Fonts::Get(style.face, style.pixelSize);
    if (!font) return nullptr;
    Rgba8 c = ToRgba8(style.color);
    TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255},
                                          static_cast<Uint32>(style.wrapWidth > 0 ? style.wrapWidth : 0));
}

std::string KeyOf(const std::string& text, const TextStyle& s) {
    Rgba8 c = ToRgba8(s.color);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d|%d|%02x%02x%02x|%d|%d|", static_cast<int>(s.face), s.pixelSize, c.r, c.g, c.b,
                  s.wrapWidth, static_cast<int>(s.align));
    return buf + text;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* r) : renderer(r) {}
TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [key, e] : entries)
        if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    entries.clear();
}

const TextImage* TextCache::Get(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    std::string key = KeyOf(text, style);
    if (auto it = entries.find(key); it != entries.end()) {
        it->second.lastUsed = frame;
        return it->second.image.texture ? &it->second.image : nullptr;
    }
    Entry& e = entries[key];
    e.lastUsed = frame;
    SDL_Surface* s = Rasterise(text, style);
    if (!s) return nullptr;
    e.image.texture = SDL_CreateTextureFromSurface(renderer, s);
    e.image.width = s->w;
    e.image.height = s->h;
    SDL_FreeSurface(s);
    if (!e.image.texture) return nullptr;
    SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.image.texture, SDL_ScaleModeLinear);
    return &e.image;
}

Vec2 TextCache::Measure(const std::string& text, const TextStyle& style) {
    if (text.empty()) return {};
    TTF_Font* font = Fonts::Get(style.face, style.pixelSize);
    if (!font) return {};
    if (style.wrapWidth <= 0 && text.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    SDL_Surface* s = Rasterise(text, style);
    if (!s) return {};
    Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

void TextCache::EndFrame() {
    ++frame;
    if (entries.size() <= MaxEntries) return;
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsed > KeepFrames) {
            if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void DrawText(RenderContext& ctx, const std::string& text, const TextStyle& style, Vec2 positionPx, Vec2 anchor,
              float clockwiseDegrees, float scale) {
    const TextImage* img = ctx.Texts().Get(text, style);
    if (!img) return;
    float w = static_cast<float>(img->width) * scale, h = static_cast<float>(img->height) * scale;
    Vec2 pivot{anchor.x * w, anchor.y * h};
    PixelRect dst{positionPx.x - pivot.x, positionPx.y - pivot.y, w, h};
    Rgba8 tint{255, 255, 255, ToRgba8(style.color).a};
    ctx.DrawTexture(img->texture, nullptr, dst, clockwiseDegrees, pivot, false, false, tint);
}

}  // namespace Engine
