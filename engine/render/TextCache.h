#pragma once
/// Text pictures, shared by world text and the UI: each (text, font, size, colour, wrap width,
/// alignment) is rasterised once and kept while it is used. The colour's alpha is applied when
/// drawing, so fading text does not make new pictures.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Fonts.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class RenderContext;

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

struct TextStyle {
    FontFace face = FontFace::Sans;
    int pixelSize = 32;
    Color color = Color::White();
    /// Lines wrap at this many pixels; 0 breaks only at "\n".
    int wrapWidth = 0;
    /// Alignment of the lines inside the text's box.
    TextAlign align = TextAlign::Left;
};

struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The picture of `text`; null for empty text or when the font is missing.
    const TextImage* Get(const std::string& text, const TextStyle& style);
    /// Size in pixels of the text's box; needs no renderer.
    static Vec2 Measure(const std::string& text, const TextStyle& style);

    /// Ends a frame: pictures unused for a while go once the cache grows large.
    void EndFrame();
    size_t Count() const { return entries.size(); }
    void Clear();

    static constexpr size_t MaxEntries = 400;
    static constexpr uint64_t KeepFrames = 120;

private:
    struct Entry {
        TextImage image;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer;
    std::map<std::string, Entry> entries;
    std::string lookupKey;
    uint64_t frame = 0;
};

/// Draws text so that the point `anchor` of its box ((0, 0) top left, (1, 1) bottom right) sits
/// at `positionPx`, turned clockwise about that point and scaled from its rasterised size.
void DrawText(RenderContext& ctx, const std::string& text, const TextStyle& style, Vec2 positionPx,
              Vec2 anchor = {0, 0}, float clockwiseDegrees = 0, float scale = 1);

}  // namespace Engine
