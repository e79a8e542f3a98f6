#pragma once
/// Mesh building for filled shapes and strokes: ear-clipping triangulation of a simple polygon,
/// cutting triangles along a texture's tiles (SDL takes texture coordinates in 0..1 only) and
/// thick polylines with mitred joins.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"

namespace Engine::Geometry2D {

/// Twice the signed area; positive for counter-clockwise polygons.
float SignedArea2(const std::vector<Vec2>& polygon);

/// Triangles (index triples into `polygon`) covering a simple polygon of either winding.
/// Repeated and collinear points are skipped; a self-crossing outline still gets triangles.
std::vector<int> Triangulate(const std::vector<Vec2>& polygon);

/// Cuts triangles so each lies inside one tile of `tile` size (tiles start at the origin).
/// Appends plain triangles (three entries each) and their texture coordinates within the tile,
/// v growing downwards as in pictures.
void CutAlongTiles(const std::vector<Vec2>& points, const std::vector<int>& triangles, Vec2 tile,
                   std::vector<Vec2>& outPoints, std::vector<Vec2>& outUv);

/// Appends a stroke along `points` (pixels) with a width and colour per point.
void AppendStroke(const std::vector<Vec2>& points, const std::vector<float>& widths, const std::vector<Rgba8>& colors,
                  bool closed, std::vector<Vertex>& vertices, std::vector<int>& indices);

}  // namespace Engine::Geometry2D
