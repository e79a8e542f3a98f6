// The moving parts of a level file: platforms, wind, breakables, ornaments, kites and rails
// become the objects that play them, and their mistakes are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "gameplay/levels/LevelBuilder.h"
#include "support/EngineFixture.h"
#include "world/FollowPoints.h"
#include "world/LineRenderFollow.h"
#include "world/NodeAttach.h"
#include "world/PointsToSpline.h"
#include "world/Rail2D.h"
#include "world/Raft.h"
#include "world/RandomForces.h"
#include "world/SpriteFracturer.h"
#include "world/SpriteShapeSwing.h"
#include "world/Test.h"
#include "world/WindStreaks.h"

using namespace Engine;
using namespace Vintrel;

namespace {

// The tests expect these numbers back, so an entry cannot be changed alone. The car names rail 0,
// an index into the rails list below, and the ferry carries the route flag that the lift leaves
// out.
const char* PropsLevel = R"({
  "levelIndex": 9, "numberOfGrip": 3, "previousScene": {"sceneName": "Title"},
  "cameraMin": [-2.8, -5], "cameraMax": [2.8, 12], "start": "a",
  "holds": [ {"id": "a", "position": [0, -1]}, {"id": "swing", "position": [1, 3], "vine": 1.5},
             {"id": "top", "position": [0, 8], "trigger": {"type": "end"}} ],
  "platforms": [ {"id": "lift", "points": [[-1, 2], [1, 2], [1, 4]], "size": [1.2, 0.3], "moveSpeed": 0.8, "looping": false},
                 {"id": "ferry", "points": [[0, 6], [1, 6]], "route": true},
                 {"id": "car", "rail": 0, "moveSpeed": 0.5} ],
  "wind": [ {"position": [0, 3], "size": [5, 2], "angle": 180, "maxForce": 2, "seed": 17, "layers": ["Broken"]} ],
  "breakables": [ {"position": [2, 1], "size": [0.8, 0.4], "rotation": 10, "breakForceThreshold": 4, "columns": 3, "rows": 1} ],
  "ornaments": [ {"position": [-2, 6], "length": 1.5, "sway": 0.3, "speed": 1.5, "hang": "bell"} ],
  "trails": [ {"points": [[-1, 9], [1, 10]], "moveSpeed": 0.7, "numberOfPoints": 8, "targetDistance": 0.1} ],
  "rails": [ {"anchors": [[-2, 5], [0, 5.5], [2, 5]], "padding": 0.5} ]
})";

// Fills a default LevelFile in place, so a key the text omits keeps its default. Problems() is not
// called here, because the fixtures want an empty list and the mistakes test wants a full one.
LevelFile Parse(const char* text) {
    LevelFile level;
    FromJsonInPlace(Json::parse(text), level);
    return level;
}

// GoogleTest makes a new fixture object for each test, so stepping time or breaking a slab in one
// test cannot change the level another one sees.
class LevelBuilderPropsTest : public TestSupport::EngineTest {
protected:
    // A fatal assertion in here stops the test body from running, which is why the tests can use
    // built.root without checking it again.
    void SetUp() override {
        EngineTest::SetUp();
        level = Parse(PropsLevel);
        // The streamed message is evaluated only when the assertion fails, so front() is never
        // called on an empty list.
        ASSERT_TRUE(level.Problems().empty()) << level.Problems().front();
        built = LevelBuilder::Build(level, NewScene("Built"));
        ASSERT_NE(built.root, nullptr);
    }
    // Takes a path below the built root, with a slash between parent and child as in
    // "Wind_0/Streaks". It returns null when nothing matches, so callers assert on the result
    // before using it.
    GameObject* Find(const std::string& path) const {
        Transform* t = built.root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Kept after the build so that a test can compare the objects with the file, as the rail test
    // does with its anchors.
    LevelFile level;
    BuiltLevel built;
};

TEST_F(LevelBuilderPropsTest, APlatformIsAMovingHoldDrivenAlongItsWaypoints) {
    GameObject* platform = Find(LevelBuilder::PlatformName("lift"));
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->layer(), 6) << "the hand grabs it like any hold";
    auto* rb = platform->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(platform->GetComponent<BoxCollider2D>()->size().x, 1.2f);
    auto* follow = platform->GetComponent<FollowPoints>();
    ASSERT_NE(follow, nullptr);
    EXPECT_FLOAT_EQ(follow->moveSpeed, 0.8f);
    EXPECT_FALSE(follow->isLooping);
    ASSERT_EQ(follow->pointsToFollow.size(), 3u);
    EXPECT_EQ(follow->pointsToFollow[2].Get()->position(), Vec3(1, 4, 0));
    // Were a waypoint a child of the platform, it would move along with it and the platform could
    // never arrive.
    EXPECT_NE(follow->pointsToFollow[0].Get()->parent(), &platform->transform()) << "waypoints stay put";
    EXPECT_EQ(platform->transform().position(), Vec3(-1, 2, 0)) << "starts on its first waypoint";
    // From x = -1 at 0.8 units per second, one second brings the platform to about -0.2. The bound
    // of -0.4 leaves room for a step or two without passing a platform that barely moves.
    StepSeconds(1.0);
    EXPECT_GT(platform->transform().position().x, -0.4f);
}

TEST_F(LevelBuilderPropsTest, AHoldOnAVineHangsStillThenSwingsRoundItsPivotWithItsVineFollowing) {
    GameObject* hold = Find(LevelBuilder::HoldName("swing"));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->layer(), 6) << "the hand grabs it like any hold";
    auto* rb = hold->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
    // The hinge lets a dynamic body swing without falling away: the body is free to move, but only
    // round the pivot one vine length above it.
    ASSERT_NE(hold->GetComponent<HingeJoint2D>(), nullptr);
    EXPECT_EQ(Find(LevelBuilder::HoldName("a"))->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static)
        << "holds without a vine stay fixed";
    // A full second without a push shows that the hold is built in balance, straight below its
    // pivot. A badly placed hinge would pull it sideways or drop it during this time.
    StepSeconds(1.0);
    EXPECT_NEAR(hold->transform().position().x, 1, 1e-3f) << "left alone it hangs where the file puts it";
    EXPECT_NEAR(hold->transform().position().y, 3, 1e-3f);
    rb->SetVelocity({2, 0});
    StepSeconds(0.3);
    // The pivot is the hold's position raised by its vine: (1, 3 + 1.5) gives (1, 4.5).
    Vec2 p = hold->transform().position().xy(), pivot{1, 4.5f};
    EXPECT_GT(p.x, 1.2f) << "a push swings it";
    // On a circle of radius 1.5, a rise of 0.02 needs a sideways move of about 0.24, since 1.5 -
    // sqrt(1.5² - 0.24²) is roughly 0.02. This check and the one on x therefore describe the same
    // arc.
    EXPECT_GT(p.y, 3.02f) << "round its pivot, rising as it goes out";
    EXPECT_NEAR(Vec2::Distance(p, pivot), 1.5f, 0.02f) << "the vine keeps its length";
    GameObject* vine = Find("Vine_swing");
    ASSERT_NE(vine, nullptr);
    ASSERT_NE(vine->GetComponent<PointsToSpline>(), nullptr);
    auto* line = vine->GetComponent<SpriteShapeRenderer>();
    // Point 0 is the fixed end at the pivot and point 1 follows the hold. The moving end gets the
    // looser tolerance, 0.05 against 0.001.
    ASSERT_EQ(line->spline.GetPointCount(), 2);
    EXPECT_TRUE(line->spline.isOpenEnded);
    EXPECT_NEAR(Vec2::Distance(line->spline.GetPosition(0), pivot), 0, 1e-3f) << "from the pivot";
    EXPECT_NEAR(Vec2::Distance(line->spline.GetPosition(1), p), 0, 0.05f) << "to the hold";
}

TEST_F(LevelBuilderPropsTest, OnlyAPlatformOnTheRouteCountsAmongTheHoldsTheBotsClimb) {
    GameObject* ferry = Find(LevelBuilder::PlatformName("ferry"));
    ASSERT_NE(ferry, nullptr);
    // The map is keyed by the bare id from the file, not by the object's name, so a platform on
    // the route shares one set of keys with the holds.
    ASSERT_EQ(built.holds.count("ferry"), 1u);
    EXPECT_EQ(&built.holds.at("ferry")->gameObject(), ferry);
    EXPECT_EQ(built.holds.count("lift"), 0u) << "a platform off the route is left to the player";
    // The bots aim at where it is, not where it started.
    StepSeconds(0.5);
    Vec2 lo, hi;
    built.holds.at("ferry")->Bounds(lo, hi);
    // The middle of the bounds stands for the place to aim at. The ferry starts at x = 0 and its
    // entry gives no moveSpeed, so passing 0.3 in half a second relies on a default above 0.6
    // units per second.
    EXPECT_GT((lo.x + hi.x) * 0.5f, 0.3f);
}

TEST_F(LevelBuilderPropsTest, APlatformOnARailRidesItsAnchorsThereAndBack) {
    GameObject* car = Find(LevelBuilder::PlatformName("car"));
    ASSERT_NE(car, nullptr);
    auto* follow = car->GetComponent<FollowPoints>();
    ASSERT_NE(follow, nullptr);
    // The ride there and back is one closed loop over anchors 0, 1, 2, 1. After the last entry the
    // loop returns to anchor 0, so the end anchors appear once and the middle one twice.
    ASSERT_EQ(follow->pointsToFollow.size(), 4u) << "three anchors, then the middle one on the way back";
    EXPECT_EQ(follow->pointsToFollow[0].Get()->position(), Vec3(-2, 5, 0));
    EXPECT_EQ(follow->pointsToFollow[2].Get()->position(), Vec3(2, 5, 0));
    EXPECT_EQ(follow->pointsToFollow[3].Get()->position(), Vec3(0, 5.5f, 0));
    EXPECT_TRUE(follow->isLooping);
    // Checked before any time passes: the car has no position or points of its own in the file, so
    // its starting place comes from the rail's first anchor.
    EXPECT_EQ(car->transform().position(), Vec3(-2, 5, 0));
}

TEST_F(LevelBuilderPropsTest, WindIsASeededGustyAreaPushingTheNamedLayers) {
    GameObject* wind = Find("Wind_0");
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->GetComponent<BoxCollider2D>()->isTrigger());
    auto* effector = wind->GetComponent<AreaEffector2D>();
    ASSERT_NE(effector, nullptr);
    EXPECT_TRUE(effector->useColliderMask);
    // The mask holds one bit per layer. "Broken" is layer 11, giving 1 << 11 = 2048, and it is the
    // same layer a broken slab moves to in the breakable test.
    EXPECT_EQ(static_cast<int>(effector->colliderMask), 1 << 11);
    EXPECT_FLOAT_EQ(effector->forceAngle, 180);
    auto* forces = wind->GetComponent<RandomForces>();
    ASSERT_NE(forces, nullptr);
    EXPECT_EQ(forces->seed, 17);
    EXPECT_FLOAT_EQ(forces->maxForce, 2);
    // The absolute value is compared because a gust may have either sign; only its size is limited
    // by maxForce.
    EXPECT_LE(std::abs(effector->forceMagnitude), 2.0f);
    // No frame has been stepped yet, so the first gust has to be there as soon as the level is
    // built.
    EXPECT_NE(effector->forceMagnitude, 0) << "blowing from the start";
    GameObject* streaks = Find("Wind_0/Streaks");
    ASSERT_NE(streaks, nullptr);
    auto* view = streaks->GetComponent<WindStreaks>();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->maxForce, 2);
    // The area is 5 wide and 2 high and the wind angle is 180, so the length along the wind is 5
    // and its half is 2.5. Taking the height instead would give 1.
    EXPECT_FLOAT_EQ(view->halfLength, 2.5f) << "half the area's width: the wind blows sideways";
}

TEST_F(LevelBuilderPropsTest, ABreakableIsASolidSlabThatBreaksIntoItsGrid) {
    GameObject* slab = Find("Breakable_0");
    ASSERT_NE(slab, nullptr);
    EXPECT_FLOAT_EQ(slab->transform().rotation(), 10);
    EXPECT_FALSE(slab->GetComponent<BoxCollider2D>()->isTrigger());
    // The namespace is needed here: inside a TEST_F body the plain name Test finds GoogleTest's
    // own base class first.
    auto* breakable = slab->GetComponent<Vintrel::Test>();
    ASSERT_NE(breakable, nullptr);
    EXPECT_FLOAT_EQ(breakable->breakForceThreshold, 4);
    auto* fracturer = slab->GetComponent<SpriteFracturer>();
    ASSERT_NE(fracturer, nullptr);
    // The breakable reaches the fracturer through this reference, so a slab with both components
    // but no link between them would fail here.
    EXPECT_EQ(breakable->d2DFracturer.Get(), fracturer);
    // Called directly, so the break force threshold plays no part. The grid of 3 columns by 1 row
    // must then give 3 pieces, and the slab itself must change to layer 11.
    breakable->Break();
    EXPECT_EQ(fracturer->pieces.size(), 3u);
    EXPECT_EQ(slab->layer(), 11);
}

TEST_F(LevelBuilderPropsTest, AnOrnamentIsASwayingVineWithItsOrnamentAndALeafOnItsMiddle) {
    GameObject* vine = Find("Ornament_0");
    ASSERT_NE(vine, nullptr);
    auto* shape = vine->GetComponent<SpriteShapeRenderer>();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->spline.isOpenEnded);
    ASSERT_EQ(shape->spline.GetPointCount(), 3);
    // Spline points are relative to the ornament's own position, so the tip of a vine of length
    // 1.5 is at -1.5, although the ornament hangs at y = 6 in the level.
    EXPECT_FLOAT_EQ(shape->spline.GetPosition(2).y, -1.5f);
    auto* swing = vine->GetComponent<SpriteShapeSwing>();
    ASSERT_NE(swing, nullptr);
    // Index 2 is the last of the three points, so the free end sways while point 0 stays where the
    // vine is fixed.
    EXPECT_EQ(swing->index, 2);
    EXPECT_FLOAT_EQ(swing->Radius.x, 0.3f);
    // The hung object and the leaf's place are checked only after a few frames, which gives the
    // components time to run their own updates.
    StepFrames(3);
    ASSERT_NE(swing->go.Get(), nullptr);
    EXPECT_NE(swing->go.Get()->GetComponent<SpriteRenderer>()->sprite.find("bell"), std::string::npos);
    GameObject* leaf = Find("Ornament_0/Leaf");
    ASSERT_NE(leaf, nullptr);
    auto* attach = leaf->GetComponent<NodeAttach>();
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->spriteShapeController.Get(), shape);
    // The middle of a vine 1.5 long lies 0.75 below its top, so the leaf is expected at 6 - 0.75 =
    // 5.25 in level coordinates.
    EXPECT_NEAR(leaf->transform().position().y, 6 - 0.75f, 1e-4f) << "on the vine's middle point";
}

TEST_F(LevelBuilderPropsTest, AKiteFliesItsLoopWithATailTrailingBehind) {
    GameObject* kite = Find("Kite_0");
    ASSERT_NE(kite, nullptr);
    auto* tail = kite->GetComponent<LineRenderFollow>();
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->numberOfPoints, 8);
    GameObject* head = Find("Kite_0/Head");
    ASSERT_NE(head, nullptr);
    // The line belongs to the parent object and the flying is done by its child Head. This
    // reference is what joins the two, and the final checks depend on it.
    EXPECT_EQ(tail->target.Get(), &head->transform());
    EXPECT_EQ(head->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(head->GetComponent<FollowPoints>()->isLooping);
    StepSeconds(1);
    auto* line = kite->GetComponent<LineRenderer>();
    ASSERT_EQ(line->positionCount(), 8);
    // Point 0 has to be on the head after a second of flight, so the tail is really being updated
    // and does not stay where it was built.
    EXPECT_NEAR(line->GetPosition(0).x, head->transform().position().x, 1e-4f);
    EXPECT_NEAR(line->GetPosition(0).y, head->transform().position().y, 1e-4f);
}

TEST_F(LevelBuilderPropsTest, ARailHasItsAnchorsInOrderInsideAPaddedTriggerBox) {
    GameObject* railObject = Find("Rail_0");
    ASSERT_NE(railObject, nullptr);
    auto* rail = railObject->GetComponent<Rail2D>();
    ASSERT_NE(rail, nullptr);
    ASSERT_EQ(rail->railAnchors.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(rail->railAnchors[k]);
        // World positions are compared, so the anchors must match the file even if the rail object
        // itself is placed elsewhere.
        Vec3 p = rail->railAnchors[k].Get()->transform().position();
        EXPECT_NEAR(p.x, level.rails[0].anchors[k].x, 1e-5f);
        EXPECT_NEAR(p.y, level.rails[0].anchors[k].y, 1e-5f);
    }
    auto* box = railObject->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->isTrigger());
    // The anchors span 4 by 0.5, from x = -2 to 2 and from y = 5 to 5.5. A padding of 0.5 on both
    // sides of each axis makes the box 5 by 1.5.
    EXPECT_FLOAT_EQ(box->size().x, 5);
    EXPECT_FLOAT_EQ(box->size().y, 1.5f);
    EXPECT_EQ(railObject->GetComponent<LineRenderer>()->positionCount(), 3) << "the cable through the anchors";
}

// A pool whose surface is at y = -3 with a still raft and a drifting one on it.
const char* RaftLevel = R"({
  "levelIndex": 12, "numberOfGrip": 3, "previousScene": {"sceneName": "Title"},
  "cameraMin": [-2.8, -6], "cameraMax": [2.8, 12], "start": "a",
  "holds": [ {"id": "a", "position": [0, 0]}, {"id": "top", "position": [0, 8], "trigger": {"type": "end"}} ],
  "ground": [ {"position": [0, -5.2], "size": [5, 0.4], "strands": true} ],
  "water": [ {"position": [0, -4], "size": [5, 2]} ],
  "rafts": [ {"position": [-1.2, -2.7], "size": [1.6, 0.4]},
             {"position": [1.2, -3], "size": [1, 0.4], "drift": 0.8, "driftSpeed": 0.4} ]
})";

// Drops two rafts into one pool: raft 0 starts 0.3 above the surface and must settle, while raft 1
// starts at surface height and drifts.
class RaftBuilderTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        level = Parse(RaftLevel);
        ASSERT_TRUE(level.Problems().empty()) << level.Problems().front();
        built = LevelBuilder::Build(level, NewScene("Built"));
        ASSERT_NE(built.root, nullptr);
        // The names are visited in file order, so the index given to Body, Deck and Bottom is the
        // raft's index in the level.
        for (const char* name : {"Raft_0", "Raft_1"}) {
            Transform* t = built.root->transform().Find(name);
            ASSERT_NE(t, nullptr) << name;
            rafts.push_back(&t->gameObject());
        }
    }
    Rigidbody2D& Body(int k) const { return *rafts[static_cast<size_t>(k)]->GetComponent<Rigidbody2D>(); }
    // Both rafts are 0.4 high, so the deck is 0.2 above the centre and the bottom 0.2 below it.
    // Fixed rotation keeps these offsets true; a tilted raft would need its real bounds.
    float Deck(int k) const { return Body(k).position().y + 0.2f; }
    float Bottom(int k) const { return Body(k).position().y - 0.2f; }
    // The top edge of the pool: its centre at -4 plus half its height of 2.
    static constexpr float Surface = -3;
    LevelFile level;
    BuiltLevel built;
    std::vector<GameObject*> rafts;
};

TEST_F(RaftBuilderTest, ARaftIsFloatingGroundThatBobsAndSettlesOnTheSurface) {
    GameObject& raft = *rafts[0];
    EXPECT_TRUE(raft.CompareTag("Ground")) << "the climber's feet stand on it";
    EXPECT_EQ(raft.layer(), 9);
    EXPECT_EQ(Body(0).bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(Body(0).fixedRotation()) << "it stays level under a climber";
    ASSERT_NE(raft.GetComponent<Raft>(), nullptr);
    EXPECT_FLOAT_EQ(raft.GetComponent<Raft>()->surface, Surface) << "the surface of the water under it";
    // Dropped from above the water it plunges in, comes back up and settles.
    float lowest = Body(0).position().y;
    // 240 steps of 1/120 second watch the first two seconds closely, because the lowest point of
    // the plunge is brief and one long step would miss it.
    for (int k = 0; k < 240; ++k) {
        StepSeconds(1.0 / 120.0);
        lowest = std::min(lowest, Body(0).position().y);
    }
    StepSeconds(6.0);
    float settled = Body(0).position().y;
    EXPECT_LT(lowest, settled - 0.02f) << "it dips below where it rests, then bobs up";
    EXPECT_LT(std::fabs(Body(0).velocity().y), 0.02f) << "the bobbing dies away";
    // Together with the next check this puts the resting centre between -3 and -2.8: the deck is
    // more than 0.2 above the surface while the bottom is still under it.
    EXPECT_GT(Deck(0), Surface + 0.2f) << "unladen it rides high";
    EXPECT_LT(Bottom(0), Surface) << "but in the water, not on it: the pool's own push leaves it alone";
    // Two more seconds tell a raft at rest from one that is still slowly rising or sinking.
    StepSeconds(2.0);
    EXPECT_NEAR(Body(0).position().y, settled, 0.01f);
    EXPECT_NEAR(Body(0).position().x, -1.2f, 0.05f) << "a raft without drift stays where it is";
}

TEST_F(RaftBuilderTest, ARaftHoldsAClimbersWeightAboveTheWater) {
    // The raft has to be at rest before its height is taken, or the later difference could come
    // from bobbing and not from the load.
    StepSeconds(6.0);
    float unladen = Body(0).position().y;
    // A load as heavy as the climber (3.5 against its 1.5) put on its deck.
    Json load{{"name", "Load"},
              {"position", Json::array({-1.2, Deck(0) + 0.31, 0})},
              {"components", Json::array({Json{{"type", "Rigidbody2D"}, {"useAutoMass", false}, {"mass", 3.5}},
                                          Json{{"type", "BoxCollider2D"}, {"size", Json::array({0.6, 0.6})}}})}};
    GameObject* weight = SceneLoader::BuildEntry(load, *Scenes().GetActiveScene(), nullptr);
    ASSERT_NE(weight, nullptr);
    StepSeconds(8.0);
    EXPECT_LT(Body(0).position().y, unladen - 0.1f) << "it sits lower under the load";
    EXPECT_GT(Deck(0), Surface + 0.05f) << "but its deck stays out of the water";
    EXPECT_LT(std::fabs(Body(0).velocity().y), 0.02f);
    // Compares the load's centre with the deck, so a load that had slipped through the raft would
    // be found below it.
    EXPECT_GT(weight->GetComponent<Rigidbody2D>()->position().y, Deck(0)) << "the load rests on the deck";
}

TEST_F(RaftBuilderTest, ADriftingRaftGoesToAndFroOnTheGameClock) {
    Raft& drifter = *rafts[1]->GetComponent<Raft>();
    EXPECT_FLOAT_EQ(drifter.drift, 0.8f);
    float right = 1.2f, left = 1.2f;
    // Ten seconds in small steps, keeping only the extremes, so the test need not know which way
    // the raft sets out or where it is at the end.
    for (int k = 0; k < 10 * 120; ++k) {
        StepSeconds(1.0 / 120.0);
        right = std::max(right, Body(1).position().x);
        left = std::min(left, Body(1).position().x);
    }
    EXPECT_GT(right, 1.2f + 0.6f) << "out to one side";
    EXPECT_LT(left, 1.2f - 0.6f) << "and back past where it started to the other";
    // With a drift of 0.8 each extreme must lie between 0.6 and 1.0 from the start: 1.8 to 2.2 on
    // the right and 0.2 to 0.6 on the left. The upper limits catch a raft that wanders off.
    EXPECT_LT(right, 1.2f + 1.0f);
    EXPECT_GT(left, 1.2f - 1.0f);
}

TEST(LevelFilePropsTest, MistakesInTheMovingPartsAreReported) {
    // Each entry is the text of one or more top-level keys, pasted into a small level that has
    // holds "a" and "b". The platform case on the route uses the id "b" to clash with the second
    // one, and the floatForce case brings its own water so that the raft has something to float
    // on.
    struct Case {
        const char* entry;
        const char* problem;
    } cases[] = {
        {R"("platforms": [{"id": "p", "points": []}])", "platform \"p\" has no waypoints"},
        {R"("platforms": [{"id": "p", "points": [[0, 0]]}, {"id": "p", "points": [[0, 1]]}])",
         "two platforms are called \"p\""},
        {R"("platforms": [{"id": "p", "points": [[0, 0]], "moveSpeed": 0}])",
         "platform \"p\" needs a moveSpeed above 0"},
        {R"("platforms": [{"id": "p", "rail": 0}])", "platform \"p\" rides a rail the level does not have"},
        {R"("platforms": [{"id": "b", "points": [[0, 1]], "route": true}])",
         "platform \"b\" on the route shares its id with a hold"},
        {R"("wind": [{"layers": ["Clouds"]}])", "a wind area names an unknown layer \"Clouds\""},
        {R"("wind": [{"minWait": 2, "maxWait": 1}])", "a wind area needs 0 < minWait <= maxWait"},
        {R"("breakables": [{"columns": 0}])", "a breakable needs at least one column and row"},
        {R"("ornaments": [{"hang": "anvil"}])", "an ornament hangs an unknown \"anvil\""},
        {R"("trails": [{"points": []}])", "a kite has no waypoints"},
        {R"("rails": [{"anchors": [[0, 0]]}])", "a rail needs at least two anchors"},
        {R"("rafts": [{"position": [0, -3]}])", "a raft floats on no water"},
        {R"("water": [{"position": [0, -3]}], "rafts": [{"position": [0, -3], "floatForce": 0}])",
         "a raft needs a floatForce above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string text = std::string(R"({"previousScene": {"sceneName": "Title"}, "start": "a",
            "holds": [{"id": "a", "position": [0, 0]}, {"id": "b", "position": [0, 2], "trigger": {"type": "end"}}], )") +
                           c.entry + "}";
        std::vector<std::string> problems = Parse(text.c_str()).Problems();
        // The whole message must match, so rewording one in Problems() means changing it here too.
        // Other problems may be in the list; only the expected one is looked for.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << (problems.empty() ? "no problem found" : problems.front());
    }
}

}  // namespace
