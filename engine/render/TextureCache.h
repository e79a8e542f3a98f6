#pragma once
/// One texture per picture file, loaded on first use from data/ (generated art first). A missing
/// or broken file is logged once and then draws nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace Engine {

struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
    /// Streaming textures: the owner's mark of the content it last wrote (0 when new).
    uint64_t stamp = 0;
    /// Every pixel of the picture is fully opaque (known for pictures loaded from files).
    bool opaque = false;
};

/// A rectangle of a texture's pixels.
struct CoverRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// What the texture cache knows of an SDL texture it made from a file (its picture or
/// silhouette), or null for any other texture (text, video, drawing targets).
const Texture* PictureOf(SDL_Texture* texture);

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

    /// A render-target texture the caller draws into and gives back with ReleaseTarget. Every
    /// target dies with the cache or its Clear, which moves Epoch(): holders compare the epoch
    /// they made theirs in before they use or release them.
    SDL_Texture* MakeTarget(int w, int h);
    void ReleaseTarget(SDL_Texture* texture);
    uint64_t Epoch() const { return epoch; }
    /// The live cache of `epoch`, or null once it is cleared or gone.
    static TextureCache* WithEpoch(uint64_t epoch);
    size_t TargetCount() const { return targets.size(); }

    /// The software renderer stretches a scaled picture through a temporary surface on every
    /// draw. A picture of this cache drawn at the same whole-pixel size (of its `src` part, all
    /// of it when null) in two frames running is kept stretched to that size: this returns it,
    /// to be copied 1:1 in place of the picture, or null when none is kept (another renderer, not
    /// a file's picture, drawn 1:1, first seen this frame, or over the budget). `now` keeps it at
    /// once: a renderer readying its first frame.
    SDL_Texture* Scaled(SDL_Texture* picture, const SDL_Rect* src, int w, int h, bool now = false);
    /// A drawing target of at least w x h kept for passes within one draw call (grown as needed);
    /// null on failure.
    SDL_Texture* Scratch(int w, int h);
    /// Ends a drawn frame: stretched copies not drawn for a while are let go.
    void EndFrame();
    size_t ScaledCount() const;
    bool Software() const { return software; }
    /// Software renderer: the parts of a picture or kept stretched copy that are not wholly see-
    /// through, as rectangles of its pixels (empty: nothing to draw), or null where drawing it
    /// whole costs about the same. A blended 1:1 copy of just these parts gives the same pixels.
    const std::vector<CoverRect>* Covered(SDL_Texture* texture) const;
    /// Off: pictures are always blended whole (to compare the pixels).
    static void SetCoveredParts(bool on);
    /// Off: every picture is stretched as it is drawn (to compare the pixels).
    static void SetScaledCopies(bool on);

private:
    struct Entry {
        Texture texture;
        Texture silhouette;
        bool silhouetteTried = false;
    };
    Entry* Load(const std::string& path);
    void NoteCovered(SDL_Texture* texture, const uint32_t* pixels, int pitchPixels, int w, int h, int shift);
    std::map<SDL_Texture*, std::vector<CoverRect>> covered;
    SDL_Renderer* renderer;
    std::map<std::string, std::unique_ptr<Entry>> textures;  // null entry: failed, already logged
    std::vector<SDL_Texture*> targets;
    uint64_t epoch = 0;

    struct ScaledCopy {
        SDL_Texture* picture = nullptr;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        int w = 0, h = 0;
        uint64_t firstFrame = 0, lastFrame = 0;
        SDL_Texture* copy = nullptr;  // null until asked for in a second frame
    };
    SDL_Texture* MakeScaled(const ScaledCopy& c);
    void ReleaseScaled();
    bool software = false;
    SDL_Texture* scratch = nullptr;
    int scratchW = 0, scratchH = 0;
    uint64_t frame = 1;
    int64_t scaledPixels = 0;
    std::vector<ScaledCopy> scaled;
};

}  // namespace Engine
