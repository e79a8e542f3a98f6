#pragma once
/// One texture per picture file, loaded on first use from data/ (generated art first). A missing
/// or broken file is logged once and then draws nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
    /// Streaming textures: the owner's mark of the content it last wrote (0 when new).
    uint64_t stamp = 0;
};

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of a data file ("art/hold_round.png"); null when it cannot be loaded.
    const Texture* Get(const std::string& path);
    /// The same picture in plain white with its alpha kept, for highlight flashes.
    const Texture* Silhouette(const std::string& path);
    /// A texture whose RGBA pixels the caller writes each time they change (a video picture),
    /// kept under `key` (not a file path) and made again when the size changes. Null on failure.
    Texture* Streaming(const std::string& key, int w, int h);
    /// Files loaded (and failed files remembered).
    size_t Count() const { return textures.size(); }
    void Clear();

private:
    struct Entry {
        Texture texture;
        Texture silhouette;
        bool silhouetteTried = false;
    };
    Entry* Load(const std::string& path);
    SDL_Renderer* renderer;
    std::map<std::string, std::unique_ptr<Entry>> textures;  // null entry: failed, already logged
};

}  // namespace Engine
