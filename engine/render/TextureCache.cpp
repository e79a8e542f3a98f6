#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"

namespace Engine {

namespace {
uint64_t nextEpoch = 1;
std::map<uint64_t, TextureCache*>& liveCaches() {
    static std::map<uint64_t, TextureCache*> live;
    return live;
}

bool AllOpaque(SDL_Surface* s) {
    if (!s->format->Amask && !s->format->palette) return true;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xffu) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return opaque;
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* r) : renderer(r), epoch(nextEpoch++) { liveCaches()[epoch] = this; }
TextureCache::~TextureCache() {
    Clear();
    liveCaches().erase(epoch);
}

TextureCache* TextureCache::WithEpoch(uint64_t e) {
    auto it = liveCaches().find(e);
    return it == liveCaches().end() ? nullptr : it->second;
}

void TextureCache::Clear() {
    for (auto& [path, e] : textures) {
        if (!e) continue;
        if (e->texture.sdl) SDL_DestroyTexture(e->texture.sdl);
        if (e->silhouette.sdl) SDL_DestroyTexture(e->silhouette.sdl);
    }
    textures.clear();
    for (SDL_Texture* t : targets) SDL_DestroyTexture(t);
    targets.clear();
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
    auto it = std::find(targets.begin(), targets.end(), t);
    if (it == targets.end()) return;
    targets.erase(it);
    SDL_DestroyTexture(t);
}

TextureCache::Entry* TextureCache::Load(const std::string& path) {
    if (auto it = textures.find(path); it != textures.end()) return it->second.get();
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
    bool opaque = AllOpaque(surface);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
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
    slot = std::move(e);
    return slot.get();
}

Texture* TextureCache::Streaming(const std::string& key, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    auto& slot = textures[key];
    if (slot && slot->texture.sdl && slot->texture.width == w && slot->texture.height == h) return &slot->texture;
    if (slot && slot->texture.sdl) SDL_DestroyTexture(slot->texture.sdl);
    slot = std::make_unique<Entry>();
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) {
        Console::Warning("cannot make a streaming texture: " + std::string(SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    slot->texture = {t, w, h, 0};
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
        e->silhouetteTried = true;
        SDL_Surface* loaded = IMG_Load(Assets::Path(path).c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (s) {
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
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
            }
        }
    }
    return e->silhouette.sdl ? &e->silhouette : nullptr;
}

}  // namespace Engine
