/*
 * Opens fonts by face and pixel size and caches them for reuse. Get looks in the cache, then in
 * the set of failed faces, and only then starts SDL_ttf and opens the file that FilePath names.
 * The cache owns the fonts: callers must not close them, and pointers from Get are invalid after
 * CloseAll.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"

namespace Engine::Fonts {
namespace {
constexpr const char* systemFolder = "/usr/share/fonts/truetype/dejavu/";

const char* FileName(FontFace face) {
    switch (face) {
        case FontFace::SansBold:
            return "DejaVuSans-Bold.ttf";
        case FontFace::SansCondensed:
            return "DejaVuSansCondensed.ttf";
        case FontFace::Sans:
            break;
    }
    return "DejaVuSans.ttf";
}

std::map<std::pair<FontFace, int>, TTF_Font*>& open() {
    static std::map<std::pair<FontFace, int>, TTF_Font*> fonts;
    return fonts;
}
std::set<FontFace>& failed() {
    static std::set<FontFace> f;
    return f;
}
}  // namespace

std::string FilePath(FontFace face) {
    std::string bundled = Assets::Path(std::string("fonts/") + FileName(face));
    // An empty path means the assets hold no such font, so the system folder is used.
    if (!bundled.empty()) return bundled;
    return std::string(systemFolder) + FileName(face);
}

TTF_Font* Get(FontFace face, int pixelSize) {
    // Clamped before the key is made, so sizes 600 and 512 share one cached font.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(face, pixelSize);
    if (auto it = open().find(key); it != open().end()) return it->second;
    // Failure is remembered per face, not per size, so the error is logged once instead of at each
    // request. Sizes already open are still served, since the cache is checked first.
    if (failed().count(face)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Console::Error(std::string("cannot start the font library: ") + TTF_GetError());
        failed().insert(face);
        return nullptr;
    }
    std::string file = FilePath(face);
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);  // points at 72 dpi are pixels
    if (!font) {
        Console::Error("cannot open font " + file + ": " + TTF_GetError());
        failed().insert(face);
        return nullptr;
    }
    open()[key] = font;
    return font;
}

void CloseAll() {
    for (auto& [key, font] : open()) TTF_CloseFont(font);
    open().clear();
    // Forgetting the failures lets a later Get try those faces again.
    failed().clear();
}

}  // namespace Engine::Fonts
