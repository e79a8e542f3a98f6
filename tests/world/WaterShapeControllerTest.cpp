// The rippling water surface: its springs, their spread, impacts, bubbles and splashes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "support/EngineFixture.h"
#include "world/WaterShapeController.h"
#include "world/WaterSpring.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;

namespace {

// Builds a pool from scene data, with the tests either running whole frames or calling
// `FixedUpdate` themselves. Calling it directly gives exactly one step of the springs, which is
// what makes the exact numbers below possible.
class WaterShapeControllerTest : public EngineTest {
protected:
    /// A 4 x 1 pool centred at the origin with `waves` surface points and `bubbles` bubble effects.
    void MakeWater(int waves, int bubbles = 2, int frames = 4) {
        // The corners run from bottom left over the top to bottom right. The surface is therefore
        // the stretch between points 1 and 2, and the wave points are inserted there.
        Json pts = Json::array();
        for (Vec2 p : {Vec2{-2, -0.5f}, Vec2{-2, 0.5f}, Vec2{2, 0.5f}, Vec2{2, -0.5f}})
            pts.push_back({{"position", {p.x, p.y}}});
        // The bubble effects are children of the water, and the pool refers to them by path, so
        // both lists must use the same names.
        Json children = Json::array({Json{{"name", "WavePoints"}}}), pool = Json::array();
        for (int b = 0; b < bubbles; ++b) {
            std::string name = "Bubbles_" + std::to_string(b);
            children.push_back({{"template", "templates/levels/WaterBubbles.json"}, {"name", name}});
            pool.push_back("/Water/" + name);
        }
        Json entry{{"name", "Water"},
                   {"tag", "Water"},
                   {"layer", 4},
                   {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 1}}},
                                               Json{{"type", "SpriteShapeRenderer"}, {"spline", {{"points", pts}}}},
                                               Json{{"type", "AudioSource"}, {"playOnAwake", false}},
                                               Json{{"type", "WaterShapeController"},
                                                    {"spriteShapeController", "/Water"},
                                                    {"wavePointPref", "templates/levels/WaterSpring.json"},
                                                    {"wavePoints", "/Water/WavePoints"},
                                                    {"WavesCount", waves},
                                                    {"waterSounds", Json::array({"splash1", "splash2"})},
                                                    {"waterSource", "/Water"},
                                                    {"bubbleParticlesPool", pool}}})},
                   {"children", children}};
        Engine::Scene& scene = NewScene();
        water = Engine::SceneLoader::BuildEntry(entry, scene, nullptr);
        ASSERT_NE(water, nullptr);
        controller = water->GetComponent<Vintrel::WaterShapeController>();
        shape = water->GetComponent<Engine::SpriteShapeRenderer>();
        ASSERT_NE(controller, nullptr);
        // The first frame runs the controller's `Start` and the next one builds the surface. A
        // test that wants to look in between passes 1 for `frames`.
        StepFrames(frames);  // the build takes a couple of frames
    }
    // `at` throws for an index outside the list, while a spring that has been destroyed comes back
    // as null.
    Vintrel::WaterSpring* Spring(size_t k) { return controller->springs.at(k).Get(); }
    size_t WavePointCount() { return water->transform().Find("WavePoints")->Children().size(); }
    Engine::Rigidbody2D* Ball(Vec2 at, Vec2 velocity) {
        Engine::GameObject* go = Engine::Scenes().GetActiveScene()->CreateObject("Ball");
        go->transform().SetPosition(Engine::Vec3(at, 0));
        auto* rb = go->AddComponent<Engine::Rigidbody2D>();
        // Without gravity the ball reaches the water at the speed it was given, so the tests can
        // work out when it arrives.
        rb->SetGravityScale(0);
        go->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.2f);
        rb->SetVelocity(velocity);
        return rb;
    }

    Engine::GameObject* water = nullptr;
    Vintrel::WaterShapeController* controller = nullptr;
    Engine::SpriteShapeRenderer* shape = nullptr;
};

TEST_F(WaterShapeControllerTest, TheSurfaceGetsEvenlySpacedPointsWithASpringOnEachAndOnBothTopCorners) {
    // Zero waves is the edge case: no points are inserted and only the two top corners carry
    // springs.
    for (int waves : {3, 0}) {
        SCOPED_TRACE(waves);
        MakeWater(waves);
        const Engine::Spline& s = shape->spline;
        ASSERT_EQ(s.GetPointCount(), 4 + waves);
        for (int n = 1; n <= waves; ++n) {
            // With 3 waves the width of 4 is split into 4 parts of 1, so the points stand at x =
            // -1, 0 and 1, at spline indices 2, 3 and 4.
            EXPECT_NEAR(s.GetPosition(1 + n).x, -2 + 4.0f / static_cast<float>(waves + 1) * static_cast<float>(n),
                        1e-5f);
            EXPECT_FLOAT_EQ(s.GetPosition(1 + n).y, 0.5f);
            EXPECT_FLOAT_EQ(s.GetHeight(1 + n), 0.1f);
            EXPECT_EQ(s.GetTangentMode(1 + n), Engine::TangentMode::Continuous);
        }
        ASSERT_EQ(controller->springs.size(), static_cast<size_t>(waves + 2));
        for (size_t k = 0; k < controller->springs.size(); ++k) {
            // Spline point 0 is the bottom left corner and has no spring, so each spring's point
            // index is one more than its place in the list.
            EXPECT_EQ(Spring(k)->waveIndex, static_cast<int>(k) + 1);
            EXPECT_EQ(Spring(k)->transform().localPosition.xy(), s.GetPosition(static_cast<int>(k) + 1));
            EXPECT_FLOAT_EQ(Spring(k)->target_height, 0.5f);
        }
        EXPECT_EQ(WavePointCount(), static_cast<size_t>(waves + 2));
        EXPECT_EQ(s.GetPosition(0), (Vec2{-2, -0.5f})) << "the fixed bottom corners stay";
        // The bottom right corner is pushed back by each inserted point: index 3 without waves,
        // index 6 with 3.
        EXPECT_EQ(s.GetPosition(3 + waves), (Vec2{2, -0.5f}));
    }
}

TEST_F(WaterShapeControllerTest, ARebuildReplacesTheSpringPointsInsteadOfAddingMore) {
    MakeWater(4);
    // This handle becomes empty once its object is destroyed, which is how the test sees that the
    // old spring is gone.
    Engine::Ref<Vintrel::WaterSpring> old = controller->springs[0];
    controller->Start();  // a new level start builds again
    StepFrames(4);
    EXPECT_FALSE(old) << "the old points are destroyed";
    EXPECT_EQ(controller->springs.size(), 6u);
    EXPECT_EQ(WavePointCount(), 6u);
    // Four corners and 4 wave points. If the earlier wave points were kept, a second build would
    // end with 12.
    EXPECT_EQ(shape->spline.GetPointCount(), 8);
    EXPECT_EQ(Spring(0)->waveIndex, 1);
}

TEST_F(WaterShapeControllerTest, TheOldSpringPointsStayForOneFrameOfARebuildAndTheNewOnesCountOnlyLivingSiblings) {
    MakeWater(4);
    // A copy, because the rebuild fills the controller's list with new springs.
    std::vector<Engine::Ref<Vintrel::WaterSpring>> old = controller->springs;
    controller->Start();
    // The old springs must still be there directly after `Start`, otherwise this would go through
    // an empty handle.
    for (auto& s : old) EXPECT_FALSE(s->gameObject().IsDestroying()) << "not at once";
    StepFrames(1);
    for (auto& s : old) EXPECT_FALSE(s) << "gone after one frame";
    ASSERT_EQ(controller->springs.size(), 6u) << "built in the frame they went";
    // The numbering starts at 1 again. If the six old points still counted, the first new one
    // would read 7.
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(Spring(k)->waveIndex, static_cast<int>(k) + 1);
    EXPECT_EQ(WavePointCount(), 6u);
}

TEST_F(WaterShapeControllerTest, TheFirstSurfaceSwitchesOnPointsPreparedAtTheStartThatMatchInstantiatedOnes) {
    MakeWater(3, 2, 1);  // the first frame runs Start: the points are made, asleep
    const auto prepared = controller->PreparedPoints();
    // Three wave points and the two top corners.
    ASSERT_EQ(prepared.size(), 5u);
    for (auto& p : prepared) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->transform().parent(), water->transform().Find("WavePoints"));
    }
    EXPECT_TRUE(controller->springs.empty());
    // Counted while the points are asleep but already in the scene, so the build may switch them
    // on without changing the number.
    const size_t objects = Engine::Scenes().GetActiveScene()->Objects().size();
    StepFrames(1);  // the surface's build
    EXPECT_EQ(Engine::Scenes().GetActiveScene()->Objects().size(), objects) << "nothing instantiated in play";
    EXPECT_TRUE(controller->PreparedPoints().empty());
    ASSERT_EQ(controller->springs.size(), prepared.size());
    Engine::Transform* points = water->transform().Find("WavePoints");
    for (size_t k = 0; k < prepared.size(); ++k) {
        SCOPED_TRACE(k);
        Engine::GameObject* point = prepared[k].Get();
        ASSERT_NE(point, nullptr);
        // The same objects in the same order: the first prepared point becomes the left corner's
        // spring, and so on to the right.
        EXPECT_EQ(&Spring(k)->gameObject(), point);
        EXPECT_TRUE(point->activeInHierarchy());
        EXPECT_EQ(Spring(k)->waveIndex, static_cast<int>(k) + 1);
        // An instantiated point placed the same way reads the same, ids aside.
        Engine::GameObject* made = Engine::Instantiate(Engine::Prefab{"templates/levels/WaterSpring.json"}, points);
        ASSERT_NE(made, nullptr);
        // The position is copied over first, since it would otherwise be a difference that says
        // nothing about how the point was made.
        made->transform().SetLocalPosition(point->transform().localPosition);
        // Ids aside, and the spring's own state that Init sets on the surface's points only.
        auto describe = [](Engine::GameObject& go) {
            Json j = Engine::SceneLoader::Describe(go);
            // Goes through nested objects and arrays, because ids and the spring's entry can lie
            // at any depth of the description.
            std::function<void(Json&)> drop = [&](Json& x) {
                if (x.is_object()) {
                    x.erase("$id");
                    x.erase("$transform");
                    if (x.value("type", "") == "WaterSpring")
                        for (const char* k : {"waveIndex", "height", "target_height", "spriteShapeController"})
                            x.erase(k);
                }
                if (x.is_structured())
                    for (auto& item : x) drop(item);
            };
            drop(j);
            return j;
        };
        Json a = describe(*point), b = describe(*made);
        EXPECT_EQ(a, b);
        Engine::Destroy(made);
    }
    // The comparison objects were children of the same parent, so a frame has to remove them
    // before the points are counted again.
    StepFrames(1);
    EXPECT_EQ(WavePointCount(), prepared.size());
}

TEST_F(WaterShapeControllerTest, ADisplacedSpringPullsBackPassesItsHeightOnAndTheShapeFollows) {
    MakeWater(3);
    // Starting speeds are cleared so that the results below come from the displacement alone.
    for (auto& s : controller->springs) s->velocity = 0;
    for (int k : {0, 2}) {  // an end spring, 1 above its rest, and a middle one
        Engine::Transform& t = Spring(k)->transform();
        t.SetLocalPosition({t.localPosition.x, 1.5f, t.localPosition.z});
    }
    // Exactly one step, called by hand, so no other step of the simulation mixes into the numbers.
    controller->FixedUpdate();

    // The pull is 0.1 times the displacement of 1, and the damping adds nothing because the speed
    // was 0. The height then moves by that speed, from 1.5 to 1.4.
    EXPECT_NEAR(Spring(2)->force, -0.1f, 1e-6f);
    EXPECT_NEAR(Spring(2)->transform().localPosition.y, 1.4f, 1e-6f);
    // Both its neighbours are 1 lower: each takes 0.6 % of that from it.
    EXPECT_NEAR(Spring(2)->velocity, -0.1f - 2 * 0.006f, 1e-6f);
    // Spring 1 sits between two raised springs: 0.6 % of each difference comes to it.
    EXPECT_NEAR(Spring(1)->velocity, 2 * 0.006f, 1e-6f);
    // Only spring 2 is higher; spring 4 on the other side is at rest. The spread is taken from the
    // heights before this step's move: measured from 1.4 it would be 0.0054 instead of 0.006.
    EXPECT_NEAR(Spring(3)->velocity, 0.006f, 1e-6f);
    // The end spring has one neighbour, which is 1 lower: it loses 0.6 % of that.
    EXPECT_NEAR(Spring(0)->velocity, -0.1f - 0.006f, 1e-6f);
    // Spring 2 belongs to spline point 3.
    EXPECT_FLOAT_EQ(shape->spline.GetPosition(3).y, Spring(2)->transform().localPosition.y);

    // The damping acts on the speed it has.
    float v = Spring(2)->velocity, y = Spring(2)->transform().localPosition.y;
    // Height and speed are read before this step, as it changes both. With y = 1.4 and v = -0.112
    // the force is -0.09 + 0.00336, about -0.0866.
    controller->FixedUpdate();
    EXPECT_NEAR(Spring(2)->force, -0.1f * (y - 0.5f) - 0.03f * v, 1e-6f);
}

TEST_F(WaterShapeControllerTest, ABodyFallingThroughTheSurfaceKicksTheSpringsItTouches) {
    // No waves, so there are only two springs, at the corners x = -2 and x = 2.
    MakeWater(0);
    Vintrel::WaterSpring* left = Spring(0);
    left->velocity = 0;
    // The ball's lower edge starts at 0.7 and moves 0.2 in each step of 0.02 s, so it reaches the
    // surface at 0.5 early in the four steps and passes on through it.
    Ball({-2, 0.9f}, {0, -10});
    StepFrames(4, 0.02f);
    EXPECT_LT(left->velocity, -0.2f) << "about -10 / 40 per step";
    EXPECT_LT(Spring(0)->transform().localPosition.y, 0.5f);
    EXPECT_NEAR(Spring(1)->transform().localPosition.y, 0.5f, 0.01f) << "the far corner barely moves yet";
}

TEST_F(WaterShapeControllerTest, EnteringTheWaterShowsABubbleFromThePoolAndOneSplashAtATime) {
    // A pool of one bubble, so a second body finds none free while it is out.
    MakeWater(2, 1);
    Engine::GameObject* bubble = controller->bubbleParticlesPool[0].Get();
    Engine::AudioSource* source = controller->waterSource.Get();
    ASSERT_FALSE(bubble->activeSelf());
    Engine::Rigidbody2D* ball = Ball({0.5f, 0.8f}, {0, -6});
    // Stops at the first frame that shows the bubble, while the ball is still where it met the
    // water; the limit of 10 keeps a failure from looping on. The gap is 0.1 and each step covers
    // 0.12.
    for (int i = 0; i < 10 && !bubble->activeSelf(); ++i) StepFrames(1, 0.02f);
    ASSERT_TRUE(bubble->activeSelf());
    // Where the body met the water: the point of its collider nearest the water's centre (on
    // the ball's rim, towards the origin; a corner of its bounding box would lie off the rim).
    Vec2 centre = ball->position(), at = bubble->transform().position().xy();
    // The distance equals the ball's radius, so the bubble is on its rim and not at its centre.
    EXPECT_NEAR((at - centre).Length(), 0.2f, 1e-3f);
    Vec2 towardsWater = (Vec2{0, 0} - centre).Normalized(), seen = (at - centre).Normalized();
    EXPECT_NEAR(seen.x, towardsWater.x, 1e-3f);
    EXPECT_NEAR(seen.y, towardsWater.y, 1e-3f);
    StepFrames(4, 0.02f);
    EXPECT_TRUE(source->isPlaying());
    std::string first = source->clipName();
    EXPECT_TRUE(first == "splash1" || first == "splash2") << first;
    // The pitch may vary from splash to splash, so only its range is checked.
    EXPECT_GE(source->pitch(), 0.9f);
    EXPECT_LE(source->pitch(), 1.1f);

    // A second body while the bubble is out and the splash still sounds: nothing more, no crash.
    float time = source->time();
    Ball({-1.0f, 0.8f}, {0, -6});
    StepFrames(5, 0.02f);
    // Five steps of 0.02 s are 0.1 s of sound. A restart would have set the time back towards
    // zero.
    EXPECT_NEAR(source->time() - time, 0.1f, 0.025f) << "the splash played on, not restarted";

    // The bubble switches itself off when it has finished, ready for the next body.
    StepFrames(150, 0.02f);
    // The 150 steps above are 3 s, enough for the effect to end and hand the bubble back to the
    // pool.
    EXPECT_FALSE(bubble->activeSelf());
    Ball({1.0f, 0.8f}, {0, -6});
    StepFrames(5, 0.02f);
    EXPECT_TRUE(bubble->activeSelf());
}

TEST_F(WaterShapeControllerTest, ASpringThatIsGoneIsSkippedAndItsNeighboursPassNothingAcrossIt) {
    MakeWater(3);
    for (auto& s : controller->springs) s->velocity = 0;
    Engine::Transform& raised = Spring(1)->transform();
    raised.SetLocalPosition({raised.localPosition.x, 1.5f, raised.localPosition.z});
    // Spring 2 is the middle of five, so its loss leaves springs 0 and 1 on one side and 3 and 4
    // on the other.
    Engine::Destroy(&Spring(2)->gameObject());
    StepFrames(1);  // the point is freed at the end of the frame
    ASSERT_FALSE(controller->springs[2]);
    // The water may have moved during the frame that removed the point, so the remaining springs
    // are put back to rest before the measured step. Empty handles are passed over.
    for (auto& s : controller->springs)
        if (Engine::Transform* t = s ? &s->transform() : nullptr) {
            s->velocity = 0;
            t->SetLocalPosition({t->localPosition.x, s->target_height, t->localPosition.z});
        }
    raised.SetLocalPosition({raised.localPosition.x, 1.5f, raised.localPosition.z});
    controller->FixedUpdate();
    EXPECT_NEAR(Spring(0)->velocity, 0.006f, 1e-6f) << "spring 1 is 1 above it";
    EXPECT_NEAR(Spring(1)->velocity, -0.1f - 0.006f, 1e-6f) << "only spring 0 takes from it";
    // Exactly zero: spring 3's only remaining neighbour is spring 4, which rests at the same
    // height.
    EXPECT_EQ(Spring(3)->velocity, 0) << "nothing crosses the gap";
    // Point 2 belongs to spring 1. The surface keeps following the springs that are left, despite
    // the gap beside it.
    EXPECT_FLOAT_EQ(shape->spline.GetPosition(2).y, Spring(1)->transform().localPosition.y);
}

TEST_F(WaterShapeControllerTest, ACalmSurfaceStaysAsItIsAndStirsAgainForAnyChange) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    // Each change goes in between two steps, and the check reads the result of the second one.
    // Together the cases cover what can make a calm surface stir: the shape, a resting height, a
    // speed, the stiffness and a displacement. The infinite stiffness gives NaN even at rest, so
    // zero displacement alone is no reason to skip the calculation.
    const Case cases[] = {
        {"nothing", [] {},
         [this] {
             for (size_t k = 0; k < controller->springs.size(); ++k) {
                 // Compared exactly, since a calm surface must not drift even by a rounding error.
                 EXPECT_EQ(Spring(k)->transform().localPosition.y, 0.5f);
                 EXPECT_EQ(Spring(k)->velocity, 0);
                 EXPECT_EQ(shape->spline.GetPosition(static_cast<int>(k) + 1).y, 0.5f);
             }
         }},
        {"a surface point moved by other code", [this] { shape->spline.SetPosition(2, {0, 0.9f}); },
         [this] { EXPECT_EQ(shape->spline.GetPosition(2).y, 0.5f) << "its spring puts it back"; }},
        {"a spring resting at another height",
         [this] {
             Engine::Transform& r = Spring(1)->transform();
             r.SetLocalPosition({r.localPosition.x, 0.7f, r.localPosition.z});
             // With its height and its target both at 0.7 the spring feels no pull of its own.
             // Only the difference of 0.2 to its neighbours is left, which gives spring 0 a speed
             // of 0.0012.
             Spring(1)->target_height = Spring(1)->height = 0.7f;
         },
         [this] { EXPECT_NEAR(Spring(0)->velocity, 0.006f * 0.2f, 1e-7f) << "it passes its height on"; }},
        {"a spring given speed", [this] { Spring(1)->velocity = 0.01f; },
         [this] { EXPECT_NEAR(Spring(1)->transform().localPosition.y, 0.5f + 0.01f * (1 - 0.03f), 1e-6f) << "less its damping"; }},
        {"a stiffness that is not finite", [this] { controller->springStiffness = INFINITY; },
         [this] { EXPECT_TRUE(std::isnan(Spring(0)->velocity)) << "infinity times no displacement"; }},
        {"a spring pushed down", [this] {
             // Pushed down by 0.1, the spring is pulled up by 0.1 x 0.1 = 0.01, and its two higher
             // neighbours add 0.0006 each.
             Engine::Transform& r = Spring(2)->transform();
             r.SetLocalPosition({r.localPosition.x, 0.4f, r.localPosition.z});
         },
         [this] { EXPECT_GT(Spring(2)->velocity, 0) << "pulled back up"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new pool. The functions in the table reach it through the fixture's
        // members when they are called, so they work on the current pool although the table was
        // made before it.
        MakeWater(3);
        controller->FixedUpdate();
        c.change();
        controller->FixedUpdate();
        c.check();
    }
}

}  // namespace
