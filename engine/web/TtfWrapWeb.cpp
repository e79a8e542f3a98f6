// Wrapped, aligned text for SDL2_ttf 2.0.15 (see compat/sdl/SDL_ttf.h): words are wrapped at the
// width as SDL_ttf does (at spaces, and at line breaks), each line rendered on its own and placed
// left, centred or right within the widest line.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#if SDL_TTF_COMPILEDVERSION < SDL_VERSIONNUM(2, 0, 18)
namespace {
std::map<TTF_Font*, int>& Aligns() {
    static std::map<TTF_Font*, int> a;
    return a;
}
// An empty string or a failed measurement counts as width 0, so in Lines it never forces a wrap.
int WidthOf(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}
// Greedy wrap: each word joins the line if the joined text still fits, otherwise it starts the
// next one. A word wider than the limit is not split and gets a line to itself. With wrap 0 only
// line breaks split the text. Empty text, or a trailing line break, yields an empty line.
std::vector<std::string> Lines(TTF_Font* font, const std::string& text, Uint32 wrap) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            std::string word = paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (wrap > 0 && !line.empty() && WidthOf(font, candidate) > static_cast<int>(wrap)) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (space == std::string::npos) break;
            pos = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

void TTF_SetFontWrappedAlign(TTF_Font* font, int align) { Aligns()[font] = align; }

// The caller owns the returned surface; null means no font, no text, or a failed allocation.
SDL_Surface* CraglineRenderUTF8BlendedWrapped(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength) {
    if (!font || !text) return nullptr;
    int align = Aligns().count(font) ? Aligns()[font] : TTF_WRAPPED_ALIGN_LEFT;
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : Lines(font, text, wrapLength)) {
        SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), fg);
        if (s) width = std::max(width, s->w);
        // Empty lines are stored as null so that later lines keep their index, which sets their
        // vertical position.
        rendered.push_back(s);
    }
    int skip = TTF_FontLineSkip(font);
    int height = std::max(1, skip * static_cast<int>(rendered.size()));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Transparent pixels still carry the text colour, so filtering at glyph edges does not blend
    // towards black.
    if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, fg.r, fg.g, fg.b, 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        if (out) {
            // With a widest line of 100, a line of 60 starts at x 20 when centred and at 40 when
            // aligned right.
            int x = align == TTF_WRAPPED_ALIGN_CENTER ? (width - s->w) / 2 : align == TTF_WRAPPED_ALIGN_RIGHT ? width - s->w : 0;
            SDL_Rect to{x, static_cast<int>(i) * skip, s->w, s->h};
            // Without blending, the blit copies the glyphs' alpha as it is into the transparent
            // surface.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, out, &to);
        }
        // Runs even when the output could not be created, so the line surfaces are released on
        // that path too.
        SDL_FreeSurface(s);
    }
    return out;
}
#endif
