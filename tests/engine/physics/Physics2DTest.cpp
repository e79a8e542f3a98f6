/*
 * Checks the scene queries of Physics2D: circle overlaps, circle casts, rays and points, filtered
 * by layer mask, depth range and the trigger switch. Each test lays out colliders in a new scene
 * and asks straight away; only the test that passes over a body runs a frame first. Small layouts
 * are checked against answers worked out by hand. The two large sweeps compare one result with
 * another instead: the first collider not passed over against a scan of the full list, and the
 * overlap list against Box2D's own shape test. The trigger switch is shared by the queries and
 * holds until it is set again.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class Physics2DTest : public TestSupport::EngineTest {
protected:
    // The z of the position is the depth that the queries filter on. No Rigidbody2D is added, so
    // these colliders have a null attachedRigidbody, which the tests that pass over bodies depend
    // on.
    GameObject* Circle(Scene& s, const std::string& name, Vec3 position, float radius, int layer) {
        GameObject* go = s.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetLocalPosition(position);
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return go;
    }
};

TEST_F(Physics2DTest, OverlapCircleFindsTheNearestColliderOnTheLayerAndDepthAsked) {
    // Holds on layer 6 at depth 1, one hold at depth 5, a stone on layer 0 right next to the hand.
    Scene& s = NewScene();
    Circle(s, "Near", {1.0f, 0, 1}, 0.2f, 6);
    Circle(s, "Far", {-1.6f, 0, 1}, 0.2f, 6);
    Circle(s, "Deep", {0.5f, 0, 5}, 0.2f, 6);
    Circle(s, "Stone", {0.3f, 0, 1}, 0.2f, 0);
    GameObject* trigger = Circle(s, "Ghost", {0, 0.7f, 1}, 0.2f, 6);
    trigger->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    // The mask holds the single bit of layer 6, the layer given to the holds above, so the stone
    // on layer 0 is outside it.
    const int holds = LayerMask::GetMask("Hold");
    // Distances count to the collider's edge. From (0, 0) Ghost is 0.7 - 0.2 = 0.5 away, Near 0.8
    // and Far 1.4, so Ghost wins with radius 2 and nothing is reached with radius 0.3. From (0.3,
    // 0) Near is 0.5 away, just beyond the radius of 0.45, which leaves only the stone for a mask
    // that admits it.
    struct Case {
        const char* what;
        Vec2 point;
        float radius;
        int mask;
        float minDepth, maxDepth;
        const char* expected;  // nullptr: nothing
    } cases[] = {
        {"nearest hold in reach", {0, 0}, 2.0f, holds, 0, 3, "Ghost"},
        {"a hold beyond reach is not found", {0, 0}, 0.3f, holds, 0, 3, nullptr},
        {"stone on another layer is skipped", {0.3f, 0}, 0.45f, holds, 0, 3, nullptr},
        {"all layers: the stone under the point wins", {0.3f, 0}, 0.45f, Physics2D::AllLayers, 0, 3, "Stone"},
        {"depth range excludes the deep hold", {0.5f, 0}, 0.6f, holds, 0, 3, "Near"},
        {"depth range that holds only the deep hold", {0.5f, 0}, 0.6f, holds, 4, 6, "Deep"},
        {"far side", {-1.2f, 0}, 0.5f, holds, 0, 3, "Far"},
        {"no depth limits", {0.5f, 0}, 0.1f, holds, -Physics2D::Infinity, Physics2D::Infinity, "Deep"},
        {"empty mask", {0, 0}, 5.0f, 0, 0, 3, nullptr},
    };
    for (const Case& c : cases) {
        Collider2D* found = Physics2D::OverlapCircle(c.point, c.radius, c.mask, c.minDepth, c.maxDepth);
        if (!c.expected) {
            // The message is evaluated only when the check fails, so found is not read while it is
            // null.
            EXPECT_EQ(found, nullptr) << c.what << ": found " << found->gameObject().name;
        } else {
            ASSERT_NE(found, nullptr) << c.what;
            EXPECT_EQ(found->gameObject().name, c.expected) << c.what;
        }
    }
    // Without triggers the nearest solid hold wins.
    Physics2D::SetQueriesHitTriggers(false);
    // With Ghost left out, Near at 0.8 is closer than Far at 1.4.
    Collider2D* solid = Physics2D::OverlapCircle({0, 0}, 2.0f, holds, 0, 3);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->gameObject().name, "Near");
}

TEST_F(Physics2DTest, OverlapCircleAllListsEachColliderOnce) {
    Scene& s = NewScene();
    Circle(s, "A", {0, 0, 0}, 0.5f, 0);
    Circle(s, "B", {1, 0, 0}, 0.5f, 0);
    Circle(s, "C", {5, 0, 0}, 0.5f, 0);
    GameObject* ground = s.CreateObject("Edge");
    // The two segments meet at (0.5, -0.5), straight below the query point and within its radius
    // of 0.6. Both are touched, yet the collider may be listed only once.
    ground->AddComponent<EdgeCollider2D>()->SetPoints({{-3, -1}, {0.5f, -0.5f}, {3, -1}});
    auto found = Physics2D::OverlapCircleAll({0.5f, 0}, 0.6f);
    std::vector<std::string> names;
    for (Collider2D* c : found) names.push_back(c->gameObject().name);
    // Sorting makes the check independent of the query's order. A sorted vector, unlike a set,
    // would still show a name listed twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Edge"}));
}

TEST_F(Physics2DTest, OverlapCircleNonAllocRefillsTheCallersListInTheSameOrder) {
    Scene& s = NewScene();
    Circle(s, "A", {0, 0, 0}, 0.5f, 0);
    Circle(s, "B", {1, 0, 0}, 0.5f, 0);
    Circle(s, "C", {5, 0, 0}, 0.5f, 0);
    std::vector<Collider2D*> found;
    Physics2D::OverlapCircleNonAlloc({0.5f, 0}, 0.6f, found);
    // The lists are compared unsorted, so both forms of the query must agree on order as well as
    // content.
    EXPECT_EQ(found, Physics2D::OverlapCircleAll({0.5f, 0}, 0.6f));
    ASSERT_EQ(found.size(), 2u);
    // Asked again elsewhere: the old entries go, only what is there now stays.
    Physics2D::OverlapCircleNonAlloc({5, 0}, 0.2f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name, "C");
    // A query that finds nothing must still empty the list, or the caller would go on using C from
    // the query before.
    Physics2D::OverlapCircleNonAlloc({20, 20}, 0.2f, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(Physics2DTest, OverlapCircleFirstExceptIsTheFirstListedColliderThatIsNotPassedOver) {
    // Holds close together, two on one kinematic body, a split polygon, a ledge, a trigger, a
    // stone on another layer and a deep hold: whatever is passed over, the answer is the first of
    // OverlapCircleNonAlloc's list that is not, at every point of a grid.
    Scene& s = NewScene();
    Circle(s, "A", {0, 0, 1}, 0.3f, 6);
    Circle(s, "B", {0.7f, 0, 1}, 0.3f, 6);
    Circle(s, "Stone", {0.35f, 0.5f, 1}, 0.3f, 0);
    Circle(s, "Deep", {0.35f, -0.5f, 5}, 0.3f, 6);
    GameObject* ghost = Circle(s, "Ghost", {-0.5f, 0.5f, 1}, 0.3f, 6);
    ghost->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    const RigidbodyType2D kinematic = RigidbodyType2D::Kinematic;
    // The body type is passed by pointer, and a null pointer makes a box without a body. This one
    // needs a body, so that there is something to pass over.
    GameObject* bar = TestSupport::MakeBox(s, "Bar", {0.35f, 1.0f}, {1.2f, 0.2f}, &kinematic, 6);
    bar->transform().SetLocalPosition({0.35f, 1.0f, 1});
    GameObject* knob = s.CreateObject("Knob");
    knob->SetLayer(6);
    // The knob has a collider but no body of its own, so it belongs to the bar's body. Passing
    // over that body must drop both the bar and the knob.
    knob->transform().SetParent(&bar->transform(), false);
    knob->transform().SetLocalPosition({0, 0.3f, 0});
    knob->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    GameObject* notch = s.CreateObject("Notch");
    notch->SetLayer(6);
    notch->transform().SetLocalPosition({-0.7f, -0.6f, 1});
    // The corner at (0, 0) makes the outline concave. A Box2D polygon must be convex, so this one
    // collider is built from several fixtures.
    notch->AddComponent<PolygonCollider2D>()->SetPoints({{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {0, 0}, {-0.4f, 0.4f}});
    GameObject* ledge = s.CreateObject("Ledge");
    ledge->SetLayer(6);
    ledge->transform().SetLocalPosition({0.3f, -1.2f, 1});
    ledge->AddComponent<EdgeCollider2D>()->SetPoints({{-1, 0}, {0, 0.3f}, {1, -0.1f}, {1.5f, 0.4f}});
    StepFrames(1);
    Rigidbody2D* barBody = bar->GetComponent<Rigidbody2D>();
    ASSERT_NE(barBody, nullptr);
    ASSERT_EQ(knob->GetComponent<Collider2D>()->attachedRigidbody(), barBody);
    Collider2D* a = s.Find("A")->GetComponent<Collider2D>();
    Collider2D* b = s.Find("B")->GetComponent<Collider2D>();
    const int holds = LayerMask::GetMask("Hold");

    // A null body is a filter like the others and does not mean that nothing is passed over: it
    // drops the colliders that have no body, such as A and B, and keeps the bar and the knob. A
    // null collider drops nothing, since no listed collider equals it.
    struct Skip {
        const char* what;
        const Rigidbody2D* body;
        const Collider2D* collider;
    } skips[] = {
        {"colliders without a body", nullptr, nullptr},
        {"the bar's body", barBody, nullptr},
        {"the bar's body and A", barBody, a},
        {"no body and B", nullptr, b},
    };
    // The four queries vary one thing at a time from the first: triggers off, then all layers,
    // then unlimited depth, which lets the deep hold in.
    struct Query {
        int mask;
        float minDepth, maxDepth;
        bool triggers;
    } queries[] = {{holds, 0, 3, true}, {holds, 0, 3, false}, {Physics2D::AllLayers, 0, 3, true},
                   {holds, -Physics2D::Infinity, Physics2D::Infinity, true}};
    std::vector<Collider2D*> listed;
    // Names of the colliders that were an answer at least once. They prove later that the layout
    // gave each of them a turn.
    std::set<std::string> answers;
    int found = 0, none = 0;
    for (const Query& q : queries) {
        Physics2D::SetQueriesHitTriggers(q.triggers);
        for (const Skip& k : skips)
            for (float radius : {0.05f, 0.4f, 1.0f})
                for (int ix = -12; ix <= 12; ++ix)
                    for (int iy = -12; iy <= 12; ++iy) {
                        // 25 by 25 points, 0.13 apart, reach from -1.56 to 1.56 on both axes. With
                        // 4 queries, 4 skips and 3 radii that makes 30000 comparisons.
                        Vec2 at{static_cast<float>(ix) * 0.13f, static_cast<float>(iy) * 0.13f};
                        Physics2D::OverlapCircleNonAlloc(at, radius, listed, q.mask, q.minDepth, q.maxDepth);
                        // The reference answer is a plain scan of the full list: the first entry
                        // that is neither on the passed-over body nor the passed-over collider. It
                        // stays null when the list is empty or holds nothing else.
                        Collider2D* expected = nullptr;
                        for (Collider2D* c : listed)
                            if (c->attachedRigidbody() != k.body && c != k.collider) {
                                expected = c;
                                break;
                            }
                        Collider2D* first = Physics2D::OverlapCircleFirstExcept(at, radius, k.body, k.collider, q.mask,
                                                                                q.minDepth, q.maxDepth);
                        // An assert and not an expect, so a broken query stops at its first wrong
                        // point instead of printing thousands of failures.
                        ASSERT_EQ(first, expected) << k.what << " at " << at.x << ", " << at.y << " radius " << radius;
                        if (first) {
                            ++found;
                            answers.insert(first->gameObject().name);
                        } else {
                            ++none;
                        }
                    }
    }
    Physics2D::SetQueriesHitTriggers(true);
    // Both outcomes must turn up often. If the queries found nothing at all, both sides would be
    // null and the comparison above would prove nothing.
    EXPECT_GT(found, 1000);
    EXPECT_GT(none, 1000);
    // Every kind of collider was an answer somewhere.
    EXPECT_EQ(answers, (std::set<std::string>{"A", "B", "Bar", "Deep", "Ghost", "Knob", "Ledge", "Notch", "Stone"}));
    // Passing over the hold under the hand moves the answer on to its neighbour, then to nothing.
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({-0.1f, 0}, 0.1f, barBody, nullptr, holds, 0, 3), a);
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({-0.1f, 0}, 0.1f, barBody, a, holds, 0, 3), nullptr);
    // The point is midway between A and B, 0.35 - 0.3 = 0.05 from the edge of each, so a radius of
    // 0.1 reaches both. Passing over one leaves the other.
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({0.35f, 0}, 0.1f, barBody, a, holds, 0, 3), b);
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({0.35f, 0}, 0.1f, barBody, b, holds, 0, 3), a);
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({0.35f, 0}, 0.1f, nullptr, nullptr, holds, 0, 3), nullptr)
        << "A and B have no body: a null body passes over them";
    // The bar covers y from 0.9 to 1.1 here and the knob is out of reach. The bar has a body, so a
    // null body does not pass over it.
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({0, 1.0f}, 0.05f, nullptr, nullptr, holds, 0, 3),
              bar->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapCircleFirstExcept({0, 1.0f}, 0.05f, barBody, nullptr, holds, 0, 3), nullptr);
}

TEST_F(Physics2DTest, OverlapCircleAgreesWithBox2DsOwnTestRightAtTheSurface) {
    // Each shape alone in its patch; the circle is put just inside, on and just outside its
    // surface all the way round. The query's quick rejection must never drop what Box2D's exact
    // overlap test accepts.
    Scene& s = NewScene();
    std::vector<GameObject*> shapes;
    GameObject* round = s.CreateObject("Round");
    round->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    shapes.push_back(round);
    GameObject* box = s.CreateObject("Box");
    box->transform().SetLocalPosition({4, 0, 0});
    box->transform().SetLocalRotation(30);
    box->AddComponent<BoxCollider2D>()->SetSize({1, 0.6f});
    shapes.push_back(box);
    GameObject* bar = s.CreateObject("Bar");
    bar->transform().SetLocalPosition({8, 1, 0});
    bar->transform().SetLocalRotation(-20);
    bar->AddComponent<CapsuleCollider2D>()->SetSize({0.34f, 1.2f});
    shapes.push_back(bar);
    GameObject* notch = s.CreateObject("Notch");
    notch->transform().SetLocalPosition({12, -1, 0});
    notch->AddComponent<PolygonCollider2D>()->SetPoints({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0}, {-0.5f, 0.5f}});
    shapes.push_back(notch);
    GameObject* ledge = s.CreateObject("Ledge");
    ledge->transform().SetLocalPosition({16, 2, 0});
    ledge->AddComponent<EdgeCollider2D>()->SetPoints({{-0.6f, 0}, {0, 0.3f}, {0.6f, -0.1f}});
    shapes.push_back(ledge);
    const float radius = 0.3f;
    // About the true surface and about the polygons' collision skin just outside it.
    std::vector<float> gaps;
    // Box2D surrounds polygons with a thin skin, so their overlap answer changes b2_polygonRadius
    // beyond the outline and not on it. The 11 offsets around each of the two bases give 22 gaps,
    // packed closely where rounding could tip the answer.
    for (float base : {0.0f, b2_polygonRadius})
        for (float g : {-1e-2f, -1e-4f, -1e-6f, 0.0f, 1e-7f, 1e-6f, 3e-6f, 1e-5f, 1e-4f, 1e-3f, 2e-2f})
            gaps.push_back(base + g);
    std::vector<Collider2D*> found;
    for (GameObject* g : shapes) {
        Collider2D* c = g->GetComponent<Collider2D>();
        // The exact test below walks the collider's fixtures. Without any it would call everything
        // clear and agree with a query that finds nothing.
        ASSERT_TRUE(c->IsBuilt()) << g->name;
        Vec2 centre = g->transform().position().xy();
        int touching = 0, clear = 0;
        for (int k = 0; k < 48; ++k) {
            // 48 directions, 7.5 degrees apart.
            float a = static_cast<float>(k) * 2 * 3.14159265f / 48;
            // A point 3 away lies outside these shapes, so the closest point is on the surface and
            // the line from it back to the far point leads outwards.
            Vec2 far = centre + Vec2{std::cos(a), std::sin(a)} * 3.0f;
            Vec2 surface = c->ClosestPoint(far);
            Vec2 out = (far - surface).Normalized();
            for (float gap : gaps) {
                // The probe's centre goes its radius plus the gap away from the surface. With
                // radius 0.3 and gap -0.01 it is 0.29 away and cuts in by 0.01; a positive gap
                // leaves it clear of the outline.
                Vec2 at = surface + out * (radius + gap);
                // The probe shape stays centred on its own origin and is placed by the transform,
                // as b2TestOverlap expects.
                b2CircleShape probe;
                probe.m_radius = radius;
                b2Transform xf;
                xf.Set({at.x, at.y}, 0);
                // A collider can have several fixtures, and a chain several child edges. Touching
                // any one of them counts as touching the collider.
                bool exact = false;
                for (b2Fixture* f : c->Fixtures())
                    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                        exact = exact || b2TestOverlap(&probe, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform());
                (exact ? touching : clear)++;
                Physics2D::OverlapCircleNonAlloc(at, radius, found, Physics2D::AllLayers);
                bool listed = std::find(found.begin(), found.end(), c) != found.end();
                // Equality checks both directions: the query may neither drop a touching collider
                // nor list one that the exact test rejects.
                EXPECT_EQ(listed, exact) << g->name << " at angle " << k << ", gap " << gap;
                // The other shapes are too far away to be reached, so the nearest collider is
                // either this one or none.
                EXPECT_EQ(Physics2D::OverlapCircle(at, radius, Physics2D::AllLayers) == c, exact)
                    << g->name << " at angle " << k << ", gap " << gap;
            }
        }
        // Each shape gets 48 * 22 = 1056 samples. These lower bounds make sure that its surface
        // was really crossed, with both answers seen.
        EXPECT_GT(touching, 48 * 4) << g->name;
        EXPECT_GT(clear, 48 * 2) << g->name;
    }
}

TEST_F(Physics2DTest, CircleCastStraightDownFindsTheGroundAtTheRightDistance) {
    Scene& s = NewScene();
    TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {20, 1}, 9);   // top face at y = 0
    GameObject* ball = Circle(s, "Ball", {3, 0.5f, 0}, 0.25f, 9);  // resting on it, off to the side
    (void)ball;
    const int ground = LayerMask::GetMask("Ground");
    // The expected distance is how far the centre travels: the start height less the radius. From
    // 1.0 with radius 0.1 that is 0.9. From 0.35 it would take 0.25, more than the cast length of
    // 0.2, so that cast misses.
    struct Case {
        float startY, radius, length;
        bool hit;
        float distance;
    } cases[] = {
        {1.0f, 0.1f, 2.0f, true, 0.9f}, {0.3f, 0.1f, 0.25f, true, 0.2f},
        {0.35f, 0.1f, 0.2f, false, 0},                                    // stops 0.05 short
        {2.0f, 0.5f, 5.0f, true, 1.5f}, {0.05f, 0.1f, 0.2f, true, 0.0f},  // already touching: hit at once
    };
    for (const Case& c : cases) {
        RaycastHit2D hit = Physics2D::CircleCast({0, c.startY}, c.radius, {0, -1}, c.length, ground);
        ASSERT_EQ(static_cast<bool>(hit), c.hit) << "from " << c.startY;
        if (!c.hit) continue;
        // The ball shares the layer but stands at x = 3, out of the path, so the ground has to be
        // the answer.
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        // The tolerance leaves room for the skin around the ground's polygon, which can stop the
        // circle slightly early.
        EXPECT_NEAR(hit.distance, c.distance, 0.011f) << "from " << c.startY;
        // The fraction is the distance over the cast length, such as 0.9 / 2 = 0.45, so its
        // tolerance is divided by the length too.
        EXPECT_NEAR(hit.fraction, c.distance / c.length, 0.011f / c.length);
        if (c.distance > 0) {
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
            EXPECT_NEAR(hit.point.y, 0.0f, 0.011f);
            EXPECT_NEAR(hit.point.x, 0.0f, 1e-3f);
        } else {
            // A cast that starts in contact has not travelled, so the normal is the reversed cast
            // direction: down becomes (0, 1).
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);  // facing back along the cast
        }
    }
}

TEST_F(Physics2DTest, CircleCastReportsTheFirstColliderAlongTheWay) {
    Scene& s = NewScene();
    TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {20, 1});
    Circle(s, "Ledge", {0.3f, 2, 0}, 0.2f, 0);
    RaycastHit2D hit = Physics2D::CircleCast({0, 4}, 0.2f, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "Ledge");
    // Circles are exact: centres 0.4 apart at the hit, 0.3 of it sideways.
    float drop = 4 - (2 + std::sqrt(0.4f * 0.4f - 0.3f * 0.3f));
    // The two radii add up to 0.4, so the centres are sqrt(0.16 - 0.09), about 0.265, apart in
    // height. The circle stops at y = 2.265 after a drop of about 1.735.
    EXPECT_NEAR(hit.distance, drop, 1e-4f);
    // The contact point lies on the ledge's edge, one ledge radius from its centre, and not at the
    // centre of the cast circle.
    EXPECT_NEAR(Vec2::Distance(hit.point, {0.3f, 2}), 0.2f, 1e-4f);
    auto all = Physics2D::CircleCastAll({0, 4}, 0.2f, {0, -1}, 10);
    // The full cast goes on behind the first hit and lists the hits nearest first. The circle
    // reaches the ground after 4 - 0.2 = 3.8.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name, "Ledge");
    EXPECT_EQ(all[1].collider->gameObject().name, "Ground");
    EXPECT_NEAR(all[1].distance, 3.8f, 0.011f);
}

TEST_F(Physics2DTest, RaycastAndOverlapPointHonourTheMask) {
    Scene& s = NewScene();
    TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {20, 1}, 9);
    TestSupport::StaticBox(s, "Shelf", {0, 2}, {2, 0.2f}, 6);
    RaycastHit2D any = Physics2D::Raycast({0, 5}, {0, -1});
    ASSERT_TRUE(any);
    EXPECT_EQ(any.collider->gameObject().name, "Shelf");
    // The shelf is 0.2 high around y = 2, so its top is at 2.1 and the ray travels 5 - 2.1 = 2.9.
    EXPECT_NEAR(any.distance, 2.9f, 0.011f);
    // The shelf is still in the way, but its layer is not in the mask, so the ray passes through
    // it to the ground.
    RaycastHit2D ground = Physics2D::Raycast({0, 5}, {0, -1}, 10, LayerMask::GetMask("Ground"));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground.collider->gameObject().name, "Ground");
    EXPECT_NEAR(ground.point.y, 0, 0.011f);
    // A ray of length 2 ends at y = 3, above the shelf.
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 2));
    EXPECT_NE(Physics2D::OverlapPoint({0.5f, 2}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 2}, LayerMask::GetMask("Ground")), nullptr);
}

TEST_F(Physics2DTest, DisabledCollidersAreNotFound) {
    Scene& s = NewScene();
    GameObject* a = Circle(s, "A", {0, 0, 0}, 0.5f, 0);
    // Shows that the circle can be found before it is disabled, so the misses below come from the
    // switch. No step is run in between: the change counts at once.
    ASSERT_NE(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
    a->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
    EXPECT_FALSE(Physics2D::CircleCast({0, 3}, 0.1f, {0, -1}, 5));
    a->GetComponent<CircleCollider2D>()->SetEnabled(true);
    EXPECT_NE(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
}

}  // namespace
