#pragma once
/// What world renderers and overlays draw with during a frame: the SDL renderer, the main
/// camera's world-to-pixel mapping, and the texture and text caches. Engine-internal: SDL types
/// stay opaque here, so including this header does not pull SDL in.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace Engine {

class Camera;
struct DrawRecording;
class TextureCache;
class TextCache;

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};
/// 0..1 colour to bytes (clamped, rounded).
Rgba8 ToRgba8(Color c);
Color Multiply(Color a, Color b);

/// A vertex laid out like SDL_Vertex: output pixels, colour, texture coordinates in 0..1.
struct Vertex {
    float x = 0, y = 0;
    Rgba8 color;
    float u = 0, v = 0;
};

/// A rectangle in output pixels.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

class RenderContext {
public:
    RenderContext(SDL_Renderer* sdl, int outputWidth, int outputHeight, TextureCache& textures, TextCache& texts);

    /// Maps world units through `camera` (null: overlays, no world mapping).
    void SetCamera(const Camera* camera);
    const Camera* camera() const { return cam; }

    Vec2 WorldToPixel(Vec2 world) const;
    /// Output pixels per world unit along x and y.
    Vec2 PixelsPerUnit() const { return ppu; }
    /// Output pixels per window pixel (the UI's reference is window pixels).
    Vec2 PixelScale() const { return pixelScale; }
    int OutputWidth() const { return width; }
    int OutputHeight() const { return height; }

    SDL_Renderer* sdl() const { return renderer; }
    TextureCache& Textures() const { return textures; }
    TextCache& Texts() const { return texts; }

    /// Draws `src` of a texture (all of it when null) into `dst`, turned clockwise on screen by
    /// `clockwiseDegrees` about `pivot` (pixels from dst's top left), tinted and alpha-blended.
    void DrawTexture(SDL_Texture* texture, const PixelRect* src, const PixelRect& dst, float clockwiseDegrees,
                     Vec2 pivot, bool flipX, bool flipY, Rgba8 tint) const;
    /// Readies what the same DrawTexture call will use (a picture kept stretched to that size on
    /// the software renderer), without drawing: for a renderer's first frame.
    void PrepareTexture(SDL_Texture* texture, const PixelRect* src, const PixelRect& dst, float clockwiseDegrees,
                        bool flipX, bool flipY) const;
    /// Triangles in output pixels; untextured when `texture` is null. `indices` may be empty
    /// (then every three vertices make a triangle).
    /// `disjoint`: no two triangles overlap (a triangulated fill), so the software renderer may
    /// blend them all in one pass instead of one pass per triangle.
    void DrawTriangles(SDL_Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       bool disjoint = false) const;
    /// Off: see-through fills are blended triangle by triangle (to compare the pixels).
    static void SetOnePassFills(bool on);
    void FillRect(const PixelRect& rect, Rgba8 color) const;
    /// Turned pictures go through SDL_RenderGeometry instead of SDL_RenderCopyEx.
    void SetQuadRotation(bool on) { quadRotation = on; }
    /// Off: turned pictures are drawn as one SDL call over their whole box (to compare the pixels).
    static void SetBandedTurns(bool on);
    /// Off: turned pictures drawn into a software window's surface go through SDL as well.
    static void SetDirectTurns(bool on);
    /// Turned pictures written straight into a window's surface so far.
    static uint64_t DirectTurnsDrawn();
    /// Limits drawing to a rectangle of whole output pixels (x, y, w, h); null lifts it.
    void SetClip(const int* rect) const;
    /// Also writes every call into `recording` (null: none) for a bare replay.
    void SetRecording(DrawRecording* r) { recording = r; }
    DrawRecording* Recording() const { return recording; }

private:
    static bool FitsStretching(const SDL_FRect& d);
    bool BlendInOnePass(const std::vector<Vertex>& vertices, const std::vector<int>& indices) const;
    bool CopyCoveredParts(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& d) const;
    bool DrawTurnedInBands(SDL_Texture* texture, const Vertex* quad, bool blended, const float* texels) const;
    bool DrawTurnedOnScreen(SDL_Texture* texture, const Vertex* quad, bool blended) const;
    void WriteInTiles(const std::vector<Vertex>& vertices, const std::vector<int>& indices, int w, int h) const;
    SDL_Renderer* renderer;
    int width, height;
    TextureCache& textures;
    TextCache& texts;
    const Camera* cam = nullptr;
    Vec2 pixelScale{1, 1};
    Vec2 ppu{1, 1};
    Vec2 eye;
    bool quadRotation = true;
    DrawRecording* recording = nullptr;
};

}  // namespace Engine
