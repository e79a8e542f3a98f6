/*
 * Turns strings into textures with SDL_ttf and keeps them in a map, so text drawn again in the
 * same style is not rasterised again. DrawText asks TextCache::Get, which builds a key from style
 * and text, finds or makes the picture and stamps it with the current frame number. EndFrame
 * advances that number and evicts by it, so it belongs after a frame's draws. Measure takes a
 * separate path through the font's metrics and touches neither the map nor the renderer.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "engine/render/RenderContext.h"

namespace Engine {
namespace {
// Left shares the final return, so a value outside the enum also aligns left.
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

// Longer text is cut before it reaches SDL_ttf, whose surfaces for megabytes of text fail or
// crash; no label shows that much.
constexpr size_t MaxRasterBytes = 64 * 1024;

// Gives a new surface that the caller must free, or null for empty text, a missing font or a
// failed render.
SDL_Surface* Rasterise(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Fonts::Get(style.face, style.pixelSize);
    if (!font) return nullptr;
    Rgba8 c = ToRgba8(style.color);
    // Alignment is a setting of the font, not an argument of the render call, so it is set before
    // each render; otherwise the last style's value would stay in force.
    TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
    std::string cut;
    const std::string* shown = &text;
    if (text.size() > MaxRasterBytes) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx). If a three-byte character starts at
        // byte 65535, text[65536] is a continuation byte, so `end` moves to 65535 and the whole
        // character is left out.
        size_t end = MaxRasterBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
        cut = text.substr(0, end);
        shown = &cut;
    }
    return TTF_RenderUTF8_Blended_Wrapped(font, shown->c_str(), SDL_Color{c.r, c.g, c.b, 255},
                                          static_cast<Uint32>(style.wrapWidth > 0 ? style.wrapWidth : 0));
}

/// The size SDL_ttf's wrapped rendering gives, found from the widths of words instead of by
/// rendering: lines break at "\n" and, with a wrap width, greedily between words; a word wider
/// than the line takes as many lines as its width needs.
Vec2 MeasureWrapped(TTF_Font* font, const std::string& text, int wrapWidth) {
    // The keys are views into `text` or the literal space, which both outlive this map. A repeated
    // word is measured once.
    std::unordered_map<std::string_view, int> widths;
    auto width = [&](std::string_view word) {
        if (word.empty()) return 0;
        if (auto it = widths.find(word); it != widths.end()) return it->second;
        int w = 0, h = 0;
        std::string s(word);
        if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) w = 0;
        widths.emplace(word, w);
        return w;
    };
    const int space = width(" ");
    long long lines = 0;
    int widest = 0;
    std::string_view all(text);
    size_t start = 0;
    // With `<=`, a final "\n" still counts the empty line after it: "a\n" goes round twice and
    // gives two lines.
    while (start <= all.size()) {
        size_t eol = all.find('\n', start);
        std::string_view para = all.substr(start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (wrapWidth <= 0) {
            widest = std::max(widest, width(para));
            ++lines;
        } else {
            int line = 0;
            bool any = false;
            size_t at = 0;
            ++lines;
            while (at < para.size()) {
                size_t next = para.find_first_of(" \t", at);
                std::string_view word =
                    para.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
                at = next == std::string_view::npos ? para.size() : next + 1;
                // Neighbouring blanks yield empty words, so a run of spaces or tabs counts as one
                // space.
                if (word.empty()) continue;
                int w = width(word);
                if (any && line + space + w <= wrapWidth) {
                    line += space + w;
                } else {
                    if (any) ++lines;
                    if (w > wrapWidth) {
                        // With wrapWidth 100, a word of 250 adds 249 / 100 = 2 lines and leaves 50
                        // on the last one; a word of 200 adds 1 and leaves a full 100, not 0.
                        lines += (w - 1) / wrapWidth;
                        w = w % wrapWidth == 0 ? wrapWidth : w % wrapWidth;
                        widest = std::max(widest, wrapWidth);
                    }
                    line = w;
                    any = true;
                }
                widest = std::max(widest, line);
            }
        }
        if (eol == std::string_view::npos) break;
        start = eol + 1;
    }
    // The first line takes the font's height and each further one the line skip: height 30, skip
    // 32 and 3 lines give 30 + 2 * 32 = 94.
    const long long height = TTF_FontHeight(font) + (lines - 1) * static_cast<long long>(TTF_FontLineSkip(font));
    return {static_cast<float>(widest), static_cast<float>(height)};
}

// Into `key`, whose room is kept from one lookup to the next: a drawn frame's texts make no heap block.
void KeyOf(const std::string& text, const TextStyle& s, std::string& key) {
    Rgba8 c = ToRgba8(s.color);
    char buf[64];
    // Alpha is left out of the key, so a fade keeps finding one entry. The text goes last, so a
    // "|" inside it cannot be mistaken for a separator.
    std::snprintf(buf, sizeof buf, "%d|%d|%02x%02x%02x|%d|%d|", static_cast<int>(s.face), s.pixelSize, c.r, c.g, c.b,
                  s.wrapWidth, static_cast<int>(s.align));
    key.assign(buf);
    key += text;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* r) : renderer(r) {}
// SDL_DestroyRenderer frees the renderer's textures too, so the cache must go before its renderer
// does.
TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [key, e] : entries)
        if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    entries.clear();
}

// The result points into a map node, which stays put while others are added; it holds until
// EndFrame evicts the entry or Clear runs.
const TextImage* TextCache::Get(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    std::string& key = lookupKey;
    KeyOf(text, style, key);
    if (auto it = entries.find(key); it != entries.end()) {
        it->second.lastUsed = frame;
        return it->second.image.texture ? &it->second.image : nullptr;
    }
    // Inserted before rasterising, so a failure leaves an entry without a texture. Later calls
    // find it and return null without trying again, until it is evicted or cleared.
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
    // One unwrapped line needs a single font call; anything that can break goes through the
    // word-by-word measure.
    if (style.wrapWidth <= 0 && text.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    return MeasureWrapped(font, text, style.wrapWidth);
}

// Nothing is evicted at 400 entries or fewer. Above that, a picture last used in frame 10 stays
// through frame 130 and goes when the count reaches 131.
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
    // A 200 x 40 box anchored at (0.5, 0.5) on (300, 100) has its pivot at (100, 20) and its
    // corner at (200, 80). The pivot is relative to that corner.
    Vec2 pivot{anchor.x * w, anchor.y * h};
    PixelRect dst{positionPx.x - pivot.x, positionPx.y - pivot.y, w, h};
    // White leaves the colour already in the picture unchanged, so only the alpha has an effect
    // here.
    Rgba8 tint{255, 255, 255, ToRgba8(style.color).a};
    ctx.DrawTexture(img->texture, nullptr, dst, clockwiseDegrees, pivot, false, false, tint);
}

}  // namespace Engine
