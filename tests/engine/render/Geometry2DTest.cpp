#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Geometry2D.h"

using namespace Engine;

namespace {

float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;
    float area;
    size_t maxTriangles;  // n - 2; a point on an edge may be dropped or kept
};

class TriangulateTest : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(TriangulateTest, CoversThePolygonExactly) {
    const auto& c = GetParam();
    std::vector<int> tris = Geometry2D::Triangulate(c.points);
    ASSERT_EQ(tris.size() % 3, 0u);
    EXPECT_LE(tris.size() / 3, c.maxTriangles);
    if (c.area > 0) {
        EXPECT_GE(tris.size() / 3, 1u);
    }
    float sum = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        Vec2 a = c.points[size_t(tris[i])], b = c.points[size_t(tris[i + 1])], d = c.points[size_t(tris[i + 2])];
        float area = TriangleArea(a, b, d);
        EXPECT_GT(area, 0) << "degenerate triangle " << i / 3;
        sum += area;
    }
    EXPECT_NEAR(sum, c.area, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, TriangulateTest,
    ::testing::Values(PolygonCase{"Square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 2},
                      PolygonCase{"ClockwiseSquare", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4, 2},
                      PolygonCase{"ConcaveL", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5, 4},
                      // A notch whose reflex corner lies inside the first candidate ear.
                      PolygonCase{"DeepNotch", {{0, 0}, {4, 0}, {4, 4}, {2, 0.5f}, {0, 4}}, 9, 3},
                      PolygonCase{"RepeatedPoints", {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}, 4, 2},
                      PolygonCase{"CollinearPoints", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 3},
                      PolygonCase{"TooFewPoints", {{0, 0}, {1, 0}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry2D, CuttingAlongTilesKeepsAreaAndTextureRange) {
    std::vector<Vec2> poly{{-1.3f, -0.7f}, {2.9f, -0.2f}, {1.4f, 3.1f}, {-0.6f, 1.7f}};
    std::vector<int> tris = Geometry2D::Triangulate(poly);
    std::vector<Vec2> pts, uv;
    Geometry2D::CutAlongTiles(poly, tris, {1, 1}, pts, uv);
    ASSERT_EQ(pts.size(), uv.size());
    ASSERT_EQ(pts.size() % 3, 0u);
    float area = 0;
    for (size_t i = 0; i < pts.size(); i += 3) {
        area += TriangleArea(pts[i], pts[i + 1], pts[i + 2]);
        // Every piece lies in one tile, so its texture coordinates stay within 0..1.
        Vec2 centre = (pts[i] + pts[i + 1] + pts[i + 2]) / 3.0f;
        Vec2 cell{std::floor(centre.x), std::floor(centre.y)};
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_GE(pts[k].x, cell.x - 1e-4f);
            EXPECT_LE(pts[k].x, cell.x + 1 + 1e-4f);
            EXPECT_GE(pts[k].y, cell.y - 1e-4f);
            EXPECT_LE(pts[k].y, cell.y + 1 + 1e-4f);
            EXPECT_GE(uv[k].x, 0);
            EXPECT_LE(uv[k].x, 1);
            EXPECT_GE(uv[k].y, 0);
            EXPECT_LE(uv[k].y, 1);
        }
    }
    EXPECT_NEAR(area, std::fabs(Geometry2D::SignedArea2(poly)) / 2, 1e-3f);
    EXPECT_GT(pts.size() / 3, tris.size() / 3);  // the shape spans several tiles
}

TEST(Geometry2D, StrokeHasTwoVerticesPerPointAndTheGivenWidth) {
    std::vector<Vertex> v;
    std::vector<int> idx;
    Geometry2D::AppendStroke({{0, 0}, {10, 0}, {10, 0}, {20, 0}}, {4, 4, 4, 4}, {Rgba8{1, 2, 3, 4}}, false, v, idx);
    ASSERT_EQ(v.size(), 6u);  // the repeated point is dropped
    EXPECT_EQ(idx.size(), 12u);
    for (size_t i = 0; i < v.size(); i += 2) EXPECT_NEAR(std::fabs(v[i].y - v[i + 1].y), 4, 1e-4f);
    EXPECT_EQ(v[5].color, (Rgba8{1, 2, 3, 4}));
    v.clear();
    idx.clear();
    Geometry2D::AppendStroke({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {2}, {}, true, v, idx);
    EXPECT_EQ(v.size(), 8u);
    EXPECT_EQ(idx.size(), 24u);  // a closed ring has a segment back to the start
    // A right-angle corner is mitred: its offset reaches the corner of the outer square.
    EXPECT_NEAR(std::fabs(v[0].x), 1, 1e-4f);
    EXPECT_NEAR(std::fabs(v[0].y), 1, 1e-4f);
}

}  // namespace
