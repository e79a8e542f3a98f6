#pragma once
/// A shape drawn along a spline in the object's local space (water, rock outlines, hanging
/// decor). A closed spline is filled with a colour or a tiled picture and edged with a stroke;
/// an open spline draws only its edge.
#include <string>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Spline.h"

namespace Engine {

struct Texture;

class SpriteShapeRenderer final : public Renderer2D {
public:
    SpriteShapeRenderer() = default;
    ~SpriteShapeRenderer() override;
    SpriteShapeRenderer(const SpriteShapeRenderer&) = delete;
    SpriteShapeRenderer& operator=(const SpriteShapeRenderer&) = delete;

    Spline spline;
    Color fillColor{0.85f, 0.55f, 0.37f, 1};
    /// Picture tiled over the fill (world-aligned to the object); "" fills with fillColor only.
    std::string fillTexture;
    float fillPixelsPerUnit = 100;
    Color edgeColor{0.17f, 0.11f, 0.10f, 1};
    /// Edge width in world units (times each point's height); 0 draws no edge.
    float edgeWidth = 0.05f;
    /// Steps per curved segment.
    int splineDetail = 16;
    /// Gives continuous points smooth tangents from their neighbours instead of their own.
    bool autoTangents = false;

    /// The outline in local units, as drawn.
    const std::vector<Vec2>& Outline();
    /// Triangles of the fill (index triples into Outline()).
    const std::vector<int>& FillTriangles();

    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Prepare(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;

    /// An opaque shape that keeps its look is drawn into textures once and then copied, the
    /// pieces outside the view left out. True while such a copy is in use.
    bool DrawsFromCache() const { return !cache.chunks.empty(); }
    /// Pieces the copy is cut into (each at most ChunkHeight pixels tall).
    size_t CachedChunks() const { return cache.chunks.size(); }
    /// Pieces drawn into a texture now: only those near the view are kept.
    size_t MadeChunks() const;
    /// Output pixels beyond the view within which a piece is made before it shows, and beyond
    /// which a made one is let go.
    static constexpr int MakeMargin = 256, KeepMargin = 768;
    static constexpr int ChunkWidth = 2048, ChunkHeight = 256;
    /// Off: every shape is drawn as triangles each frame (the benchmarks' comparison).
    static void SetCaching(bool on);

private:
    struct Look {
        uint64_t geometry = 0;
        float ppuX = 0, ppuY = 0, scaleX = 0, scaleY = 0, rotation = 0, edgeWidth = 0;
        Rgba8 fill, edge;
        SDL_Texture* fillTex = nullptr;
        bool operator==(const Look&) const = default;
    };
    struct Chunk {
        SDL_Texture* texture;  // null until it comes near the view
        int x, y, w, h;  // output pixels when the shape's origin sat at the cache's `origin`
    };
    struct Cache {
        uint64_t epoch = 0;
        Look look;
        Vec2 origin;
        std::vector<Chunk> chunks;
    };
    /// The outline's (and tiled fill's) points in output pixels where the shape stands now.
    void PlacePixels(RenderContext& ctx);
    /// Vertices of the fill and the edge from the placed pixels, less `shift`.
    void BuildVertices(RenderContext& ctx, Vec2 shift);
    bool MakeChunk(RenderContext& ctx, Chunk& c);
    /// Draws the pieces near the view not drawn yet; drops the copy if a texture cannot be made.
    void MakeNear(RenderContext& ctx, Vec2 origin, const Look& look);
    PixelRect Placed(const Chunk& c, Vec2 origin) const;
    static bool Near(RenderContext& ctx, const PixelRect& r, float margin);
    void DrawVertices(RenderContext& ctx) const;
    bool BuildCache(RenderContext& ctx, const Look& look, Vec2 origin);
    Look CurrentLook(RenderContext& ctx, const Texture* tex) const;
    bool Opaque(const Look& look, const Texture* tex) const;
    void DropCache();
    void Refresh();
    uint64_t geometryVersion = 0;
    Look lastLook;
    Look refusedLook;  // too large or failed to make: drawn directly until it changes
    int sameLookDraws = 0;
    bool everChanged = false;
    Cache cache;
    SDL_Texture* fillSdl = nullptr;
    std::vector<Vertex> fillVerts, edgeVerts;
    std::vector<int> edgeIndices;
    std::vector<Vec2> edgePx;
    std::vector<float> edgeWidths;
    // Placed when the copy was cut, so a piece made later lands on the same pixels.
    std::vector<Vec2> outlinePx, tiledPx;
    // Built from `cachedSpline`; rebuilt whenever the spline or its settings change.
    Spline cachedSpline;
    int cachedDetail = -1;
    bool cachedAuto = false;
    std::string cachedTexture;
    float cachedPpu = 0;
    Vec2 cachedTile;
    std::vector<Vec2> outline;
    std::vector<float> heights;
    std::vector<int> triangles;
    std::vector<Vec2> tiledPoints, tiledUv;
};

}  // namespace Engine
