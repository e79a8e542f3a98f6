/*
 * Loads picture files into SDL textures once per path and owns them, along with white silhouettes,
 * streaming textures and drawing targets. With the software renderer it also saves blending work:
 * Load and MakeScaled record which rectangles of a picture hold visible pixels, and Scaled keeps
 * stretched copies of pictures drawn repeatedly at one size. EndFrame counts frames and drops
 * copies that have gone unused. Clear destroys everything and takes a new epoch, by which holders
 * of targets can tell that theirs are gone.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"
#include "engine/render/UntintedTexture.h"

namespace Engine {

namespace {
// Shared by all caches and only ever increased, so an epoch is not reused; starting at 1 leaves 0
// matching no cache.
uint64_t nextEpoch = 1;
bool scaledCopies = true;
// A copy not drawn for this many frames is let go (a level left, a picture hidden).
constexpr uint64_t ScaledKeepFrames = 60;
// Sizes seen at most: a picture drawn at a new size every frame (a growing tween, particles)
// adds candidates that are dropped again after ScaledKeepFrames.
constexpr size_t MaxScaledEntries = 64;
// About two and a half full phone screens of kept pixels (10 MB).
constexpr int64_t MaxScaledPixels = int64_t{2600} * 1000;
// Finds a cache by its current epoch, so a holder can keep a number instead of a pointer that
// might dangle.
std::map<uint64_t, TextureCache*>& liveCaches() {
    static std::map<uint64_t, TextureCache*> live;
    return live;
}

bool coveredParts = true;
// Rows are grouped this many at a time; gaps narrower than this many columns are drawn over.
constexpr int CoverRows = 16;
constexpr int CoverGap = 24;

// Four-byte pixels whose alpha sits at `shift`, read where they are: a converted copy of a large
// picture would add to the memory peak of a level's load.
bool AllOpaque(const uint32_t* pixels, int pitchPixels, int w, int h, int shift) {
    // The pitch is in pixels, not bytes, and may exceed the width; the padding after each row is
    // not looked at.
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
        for (int x = 0; x < w; ++x)
            if (((row[x] >> shift) & 0xffu) != 0xffu) return false;
    }
    return true;
}
}  // namespace

void TextureCache::SetCoveredParts(bool on) { coveredParts = on; }

// Null means "draw it whole", while an empty list means there is nothing to draw, so callers must
// tell the two apart.
const std::vector<CoverRect>* TextureCache::Covered(SDL_Texture* texture) const {
    if (!coveredParts) return nullptr;
    auto it = covered.find(texture);
    return it == covered.end() ? nullptr : &it->second;
}

// SDL blends a wholly see-through source pixel to the very destination pixel, at the full cost
// of a blended pixel: a cloud band is 85 % such pixels.
void TextureCache::NoteCovered(SDL_Texture* texture, const uint32_t* pixels, int pitchPixels, int w, int h, int shift) {
    if (!software || w <= 0 || h <= 0) return;
    std::vector<CoverRect> parts;
    std::vector<uint8_t> used(static_cast<size_t>(w));
    int64_t area = 0;
    // Works in bands of 16 rows: a height of 40 gives bands of 16, 16 and 8. A column counts as
    // used if any row of the band has a pixel there with alpha above 0.
    for (int y0 = 0; y0 < h; y0 += CoverRows) {
        const int rows = std::min(CoverRows, h - y0);
        std::fill(used.begin(), used.end(), 0);
        for (int y = y0; y < y0 + rows; ++y) {
            const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
            for (int x = 0; x < w; ++x) used[static_cast<size_t>(x)] |= ((row[x] >> shift) & 0xffu) != 0;
        }
        int x = 0;
        while (x < w) {
            while (x < w && !used[static_cast<size_t>(x)]) ++x;
            if (x == w) break;
            int end = x;
            // Extends the part until 24 unused columns in a row. Used columns 0-9 and 20-29 become
            // one part 30 wide; 0-9 and 40-49 become two. `end` stays just past the last used
            // column, so trailing gaps are not included.
            for (int gap = 0, i = x; i < w && gap < CoverGap; ++i) {
                if (used[static_cast<size_t>(i)]) {
                    end = i + 1;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            parts.push_back({x, y0, end - x, rows});
            area += int64_t{end - x} * rows;
            x = end;
        }
    }
    // Each part is a call of its own; a picture mostly covered is drawn whole.
    if (area * 4 > int64_t{w} * h * 3) return;
    covered[texture] = std::move(parts);
}

// The user data is set by Load and Silhouette alone. It points into a heap-allocated Entry, so it
// stays valid as the map grows, until Clear.
const Texture* PictureOf(SDL_Texture* texture) {
    return texture ? static_cast<const Texture*>(SDL_GetTextureUserData(texture)) : nullptr;
}

TextureCache::TextureCache(SDL_Renderer* r) : renderer(r), epoch(nextEpoch++) {
    liveCaches()[epoch] = this;
    SDL_RendererInfo info;
    // A null renderer or a failed query leaves `software` false, which turns off both covered
    // parts and scaled copies.
    software = r && SDL_GetRendererInfo(r, &info) == 0 && std::string(info.name) == "software";
}
TextureCache::~TextureCache() {
    // Clear registers the cache again under a new epoch, so the erase has to come after it or a
    // dead cache would stay in the registry.
    Clear();
    liveCaches().erase(epoch);
}

TextureCache* TextureCache::WithEpoch(uint64_t e) {
    auto it = liveCaches().find(e);
    return it == liveCaches().end() ? nullptr : it->second;
}

// Texture pointers handed out earlier are invalid after this. Failed files are forgotten too, so
// the next request tries them again.
void TextureCache::Clear() {
    ReleaseScaled();
    for (auto& [path, e] : textures) {
        if (!e) continue;
        if (e->texture.sdl) SDL_DestroyTexture(e->texture.sdl);
        if (e->silhouette.sdl) SDL_DestroyTexture(e->silhouette.sdl);
    }
    textures.clear();
    covered.clear();
    for (SDL_Texture* t : targets) SDL_DestroyTexture(t);
    targets.clear();
    // Moving to a new epoch makes WithEpoch return null for the old one, which tells holders that
    // their targets are destroyed.
    liveCaches().erase(epoch);
    epoch = nextEpoch++;
    liveCaches()[epoch] = this;
}

SDL_Texture* TextureCache::MakeTarget(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        Console::Warning("cannot make a drawing texture: " + std::string(SDL_GetError()));
        return nullptr;
    }
    // Drawn back pixel for pixel: no filtering, so the copy matches drawing directly.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    targets.push_back(t);
    return t;
}

void TextureCache::ReleaseTarget(SDL_Texture* t) {
    // A pointer not in the list is ignored, but a new target can reuse a destroyed one's address,
    // so this does not replace the holder's epoch check.
    auto it = std::find(targets.begin(), targets.end(), t);
    if (it == targets.end()) return;
    targets.erase(it);
    SDL_DestroyTexture(t);
}

TextureCache::Entry* TextureCache::Load(const std::string& path) {
    if (auto it = textures.find(path); it != textures.end()) return it->second.get();
    // The null slot goes in first, so each failing return below leaves it behind, and later calls
    // return null without reading the disk or logging again.
    auto& slot = textures[path];
    std::string full = Assets::Path(path);
    if (full.empty()) {
        Console::Warning("picture not found: " + path);
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(full.c_str());
    if (!surface) {
        Console::Warning("cannot load picture " + path + ": " + IMG_GetError());
        return nullptr;
    }
    // Formats with neither an alpha mask nor a palette skip the pixel scan. A palette can carry
    // alpha, so those pictures are converted and scanned.
    bool opaque = !surface->format->Amask && !surface->format->palette;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!opaque) {
        // A surface that already has four bytes and alpha is scanned in place; others are
        // converted for the scan only. If the conversion fails, `opaque` stays false and no parts
        // are noted.
        SDL_Surface* four = surface->format->BytesPerPixel == 4 && surface->format->Amask
                                ? surface
                                : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (four) {
            const int shift = four->format->Ashift;
            SDL_LockSurface(four);
            const auto* pixels = static_cast<const uint32_t*>(four->pixels);
            opaque = AllOpaque(pixels, four->pitch / 4, four->w, four->h, shift);
            if (t && !opaque) NoteCovered(t, pixels, four->pitch / 4, four->w, four->h, shift);
            SDL_UnlockSurface(four);
            if (four != surface) SDL_FreeSurface(four);
        }
    }
    SDL_FreeSurface(surface);
    if (!t) {
        Console::Warning("cannot make a texture of " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto e = std::make_unique<Entry>();
    e->texture.sdl = t;
    e->texture.opaque = opaque;
    SDL_QueryTexture(t, nullptr, nullptr, &e->texture.width, &e->texture.height);
    // The Entry is on the heap, so this address survives the move into the slot below.
    SDL_SetTextureUserData(t, &e->texture);
    slot = std::move(e);
    return slot.get();
}

// A matching size returns the same texture with its stamp untouched. Otherwise the Entry is
// replaced, so pointers from earlier calls become invalid.
Texture* TextureCache::Streaming(const std::string& key, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    auto& slot = textures[key];
    if (slot && slot->texture.sdl && slot->texture.width == w && slot->texture.height == h) return &slot->texture;
    if (slot && slot->texture.sdl) SDL_DestroyTexture(slot->texture.sdl);
    // If creation fails, this entry stays without a texture, so the next call tries again, unlike
    // a failed file.
    slot = std::make_unique<Entry>();
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) {
        Console::Warning("cannot make a streaming texture: " + std::string(SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Stamp 0 tells the owner that nothing has been written yet.
    slot->texture = {t, w, h, 0};
    // The key names no file, so Silhouette must not try to load one for it.
    slot->silhouetteTried = true;
    return &slot->texture;
}

const Texture* TextureCache::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    Entry* e = Load(path);
    return e ? &e->texture : nullptr;
}

const Texture* TextureCache::Silhouette(const std::string& path) {
    Entry* e = path.empty() ? nullptr : Load(path);
    if (!e) return nullptr;
    if (!e->silhouetteTried) {
        // Set before the attempt, so a failure is not repeated on every call.
        e->silhouetteTried = true;
        // Load does not keep the surface, so the file is decoded a second time.
        SDL_Surface* loaded = IMG_Load(Assets::Path(path).c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (s) {
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                // In ARGB8888 alpha is the top byte, so the mask whitens the colour and keeps it:
                // 0x80102030 becomes 0x80ffffff.
                for (int x = 0; x < s->w; ++x) row[x] |= 0x00ffffffu;
            }
            SDL_UnlockSurface(s);
            e->silhouette.sdl = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
            if (e->silhouette.sdl) {
                SDL_SetTextureBlendMode(e->silhouette.sdl, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e->silhouette.sdl, SDL_ScaleModeLinear);
                e->silhouette.width = e->texture.width;
                e->silhouette.height = e->texture.height;
                SDL_SetTextureUserData(e->silhouette.sdl, &e->silhouette);
            }
        }
    }
    return e->silhouette.sdl ? &e->silhouette : nullptr;
}

void TextureCache::SetScaledCopies(bool on) { scaledCopies = on; }

// Counts only finished copies, not sizes still waiting for a second frame.
size_t TextureCache::ScaledCount() const {
    size_t n = 0;
    for (const ScaledCopy& c : scaled) n += c.copy != nullptr;
    return n;
}

// The first request for a picture, source part and size only lists a candidate; a request in a
// later frame, while it is still listed, makes the copy. This way a size used in a single frame
// costs no stretch unless `now` is set.
SDL_Texture* TextureCache::Scaled(SDL_Texture* picture, const SDL_Rect* src, int w, int h, bool now) {
    if (!software || !scaledCopies || w <= 0 || h <= 0 || !PictureOf(picture)) return nullptr;
    SDL_Rect part{};
    if (src) {
        part = *src;
    } else if (SDL_QueryTexture(picture, nullptr, nullptr, &part.w, &part.h) != 0) {
        return nullptr;
    }
    if (part.w == w && part.h == h) return nullptr;  // drawn 1:1 already
    for (ScaledCopy& c : scaled) {
        if (c.picture != picture || c.w != w || c.h != h || c.srcX != part.x || c.srcY != part.y ||
            c.srcW != part.w || c.srcH != part.h)
            continue;
        c.lastFrame = frame;
        // Without room in the budget the candidate stays listed and is tried again on the next
        // request. Two copies of 1000 x 1000 fit in the 2.6 million pixels; a third does not.
        if (!c.copy && (now || c.firstFrame < frame) && scaledPixels + int64_t{w} * h <= MaxScaledPixels) {
            c.copy = MakeScaled(c);
            if (c.copy) scaledPixels += int64_t{w} * h;
        }
        return c.copy;
    }
    // A full list turns new sizes away until EndFrame drops old ones.
    if (scaled.size() >= MaxScaledEntries) return nullptr;
    ScaledCopy& c = scaled.emplace_back(ScaledCopy{picture, part.x, part.y, part.w, part.h, w, h, frame, frame, nullptr});
    if (now && scaledPixels + int64_t{w} * h <= MaxScaledPixels) {
        c.copy = MakeScaled(c);
        if (c.copy) scaledPixels += int64_t{w} * h;
    }
    return c.copy;
}

// Stretched the way the software renderer stretches a picture it draws scaled (into a surface of
// the picture's format, without blending or tint), so copying this with the tint and blending
// gives the very pixels drawing the picture scaled gives.
SDL_Texture* TextureCache::MakeScaled(const ScaledCopy& c) {
    Uint32 format = 0;
    if (SDL_QueryTexture(c.picture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, c.w, c.h);
    if (!copy) return nullptr;
    UntintedTexture plain(c.picture);
    // Switching targets drops the clip rectangle, which a drawing canvas may have set.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_Rect clip{};
    bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    SDL_SetRenderTarget(renderer, copy);
    SDL_Rect part{c.srcX, c.srcY, c.srcW, c.srcH}, dst{0, 0, c.w, c.h};
    SDL_RenderCopy(renderer, c.picture, &part, &dst);
    // The pixels must be read while the copy is still the render target. An opaque picture has no
    // see-through parts to find, and a failed read only means the copy is drawn whole. Alpha sits
    // at bit 24 in ARGB8888.
    if (!PictureOf(c.picture)->opaque) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.w) * static_cast<size_t>(c.h));
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), c.w * 4) == 0)
            NoteCovered(copy, pixels.data(), c.w, c.w, c.h, 24);
    }
    SDL_SetRenderTarget(renderer, previous);
    // The clip is restored only after the old target is back, since switching targets would drop
    // it again.
    if (clipped) SDL_RenderSetClipRect(renderer, &clip);
    SDL_SetTextureBlendMode(copy, plain.Blend());
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    return copy;
}

void TextureCache::EndFrame() {
    ++frame;
    std::erase_if(scaled, [this](const ScaledCopy& c) {
        // A copy last drawn in frame 10 is kept through frame 70 and dropped when the count
        // reaches 71.
        if (c.lastFrame + ScaledKeepFrames >= frame) return false;
        if (c.copy) {
            // The parts go with the texture, or a later texture at the same address would be given
            // them.
            covered.erase(c.copy);
            SDL_DestroyTexture(c.copy);
            scaledPixels -= int64_t{c.w} * c.h;
        }
        return true;
    });
}

// There is one shared texture, so a larger request destroys what an earlier call returned. Each
// side only grows: 100 x 50 followed by 60 x 80 gives 100 x 80. Old contents are not cleared.
SDL_Texture* TextureCache::Scratch(int w, int h) {
    if (scratch && scratchW >= w && scratchH >= h) return scratch;
    if (scratch) SDL_DestroyTexture(scratch);
    scratchW = std::max(w, scratchW);
    scratchH = std::max(h, scratchH);
    scratch = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scratchW, scratchH);
    if (!scratch) {
        // Forgetting the size lets the next call ask for just what it needs.
        scratchW = scratchH = 0;
        return nullptr;
    }
    SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(scratch, SDL_ScaleModeNearest);
    return scratch;
}

// Drops the scratch texture as well as the copies, and resets the pixel budget to match the empty
// list.
void TextureCache::ReleaseScaled() {
    if (scratch) SDL_DestroyTexture(scratch);
    scratch = nullptr;
    scratchW = scratchH = 0;
    for (ScaledCopy& c : scaled)
        if (c.copy) {
            covered.erase(c.copy);
            SDL_DestroyTexture(c.copy);
        }
    scaled.clear();
    scaledPixels = 0;
}

}  // namespace Engine
