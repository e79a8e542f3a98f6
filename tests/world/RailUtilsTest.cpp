// Projection of positions onto a rail: the closest anchor, then the nearer of its two segments.
#include <gtest/gtest.h>

#include "world/RailUtils.h"

using Engine::Vec3;
using namespace Vintrel;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

struct ProjectionCase {
    const char* what;
    std::vector<Vec3> rail;
    Vec3 pos;
    int closest;
    Vec3 projected;
};

class RailProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(RailProjectionTest, ProjectsOntoTheNearerSegmentAtTheClosestAnchor) {
    const ProjectionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RailUtils::GetClosestNode(c.pos, c.rail), c.closest);
    ExpectNear(RailUtils::ProjectPositionOnRail(c.pos, c.rail), c.projected);
}

// An L-shaped rail (0,0) -> (4,0) -> (4,4) and a straight one along x.
const std::vector<Vec3> L{{0, 0}, {4, 0}, {4, 4}};
const std::vector<Vec3> Straight{{0, 0}, {2, 0}, {4, 0}, {6, 0}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RailProjectionTest,
    ::testing::Values(
        ProjectionCase{"beyond the first anchor: anchor 0", L, {-3, 1}, 0, {0, 0}},
        ProjectionCase{"above the first segment near its start", L, {1, 1}, 0, {1, 0}},
        ProjectionCase{"beyond the last anchor: the last anchor", L, {4.5f, 7}, 2, {4, 4}},
        ProjectionCase{"beside the last segment", L, {5, 3}, 2, {4, 3}},
        ProjectionCase{"middle anchor, the first segment is nearer", L, {3, -0.5f}, 1, {3, 0}},
        ProjectionCase{"middle anchor, the second segment is nearer", L, {4.5f, 1}, 1, {4, 1}},
        ProjectionCase{"equally near both segments: towards the previous anchor", L, {3.5f, 0.5f}, 1, {3.5f, 0}},
        ProjectionCase{"on the bisector inside the corner: the previous segment", L, {3, 1}, 1, {3, 0}},
        ProjectionCase{"depth counts in the distance", Straight, {2.9f, 0, 5}, 1, {2.9f, 0, 0}},
        ProjectionCase{"a two-anchor rail past its end", std::vector<Vec3>{{0, 0}, {1, 0}}, {3, 0}, 1, {1, 0}}));

TEST(RailClosestNodeTest, TiesKeepTheEarlierAnchorAndAnAnchorRightAtThePositionGivesWay) {
    std::vector<Vec3> rail{{-1, 0}, {1, 0}, {5, 0}};
    EXPECT_EQ(RailUtils::GetClosestNode({0, 0}, rail), 0) << "a tie keeps the earlier anchor";
    // Anchor 0 lies exactly at the position: its distance 0 counts as no best yet.
    EXPECT_EQ(RailUtils::GetClosestNode({-1, 0}, rail), 1);
    EXPECT_EQ(RailUtils::GetClosestNode({5, 0}, rail), 2) << "the last anchor keeps its place";
}

TEST(RailClosestNodeTest, ADegenerateSegmentProjectsOntoItsFirstEnd) {
    // Two anchors at the same point: the segment has no direction, so t = 0 and v1 comes back.
    std::vector<Vec3> rail{{2, 2}, {2, 2}, {6, 2}};
    ExpectNear(RailUtils::ProjectPositionOnRail({2, 5}, rail), {2, 2});
}

}  // namespace
