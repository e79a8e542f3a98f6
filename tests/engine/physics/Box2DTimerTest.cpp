// Box2D's step timers are ours and read no clock; if the library's own ever came back (a link
// change, a static Box2D pulling its timer in), its profile of a busy step would read above zero.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

TEST(Box2DTimerTest, AStepOfABusyWorldReadsNoClock) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(50.0f, 0.5f);
    ground->CreateFixture(&floor, 0.0f);

    // Enough touching boxes that a real timer could not read a whole step as zero milliseconds.
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < 400; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-20.0f + static_cast<float>(i % 40), 1.0f + 0.9f * static_cast<float>(i / 40));
        world.CreateBody(&def)->CreateFixture(&box, 1.0f);
    }
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f, 8, 3);

    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.collide, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.broadphase, 0.0f);
    EXPECT_GT(world.GetContactCount(), 400);  // the step did real work

    b2Timer timer;
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

}  // namespace
