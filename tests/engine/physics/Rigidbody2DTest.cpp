/*
 * Sets up a few bodies in a small scene, pushes them through Rigidbody2D, advances physics by a
 * counted number of steps and compares the result with hand-worked mechanics. The expected numbers
 * rest on a physics step of 0.02 s and gravity of 9.81, so changing either breaks them. Impulses
 * and setters are read back at once, while continuous forces, drag and kinematic moves need a step
 * before they show.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class Rigidbody2DTest : public TestSupport::EngineTest {
protected:
    // Frames last exactly one physics step, so n counts steps as well as frames: Steps(50) is one
    // second.
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
    Rigidbody2D* FloatingBox(Scene& s, Vec2 size = {1, 1}) {
        GameObject* go = TestSupport::DynamicBox(s, "Box", {0, 0}, size);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        return rb;
    }
};

TEST_F(Rigidbody2DTest, MassIsExplicitOrComesFromTheDensities) {
    // With autoMass the mass is area times density and the explicit mass is ignored: 2 x 1 x 3 =
    // 6, not 5. Without it the density leaves the total mass alone.
    struct Case {
        bool autoMass;
        float mass, density, expected;
    } cases[] = {
        {false, 1, 1, 1}, {false, 5, 1, 5}, {false, 5, 3, 5},  // density only spreads an explicit mass
        {true, 5, 1, 2},                                       // a 2 x 1 box
        {true, 5, 3, 6},
    };
    for (const Case& c : cases) {
        TestSupport::ResetEngine(dir.Path());
        Rigidbody2D* rb = FloatingBox(NewScene(), {2, 1});
        rb->SetMass(c.mass);
        rb->SetUseAutoMass(c.autoMass);
        rb->GetComponent<BoxCollider2D>()->SetDensity(c.density);
        EXPECT_NEAR(rb->mass(), c.expected, 1e-4f);
        rb->AddForce({6, 0}, ForceMode2D::Impulse);  // the body really has that mass
        EXPECT_NEAR(rb->velocity().x, 6 / c.expected, 1e-4f);
        // A 2 x 1 box of mass m: m (4 + 1) / 12.
        EXPECT_NEAR(rb->inertia(), c.expected * 5 / 12, 1e-3f);
    }
}

TEST_F(Rigidbody2DTest, AContinuousForceActsForOneStep) {
    Rigidbody2D* rb = FloatingBox(NewScene());
    rb->SetMass(2);
    rb->AddForce({10, 0});
    rb->AddForce({10, 0});  // forces added before a step add up
    Steps(1);
    // Both forces act for one step: 20 / 2 gives 10, times 0.02 s gives 0.2.
    EXPECT_NEAR(rb->velocity().x, 20.0f / 2 * 0.02f, 1e-5f);
    Steps(3);
    EXPECT_NEAR(rb->velocity().x, 0.2f, 1e-5f);  // no force since: the speed stays
}

/// Holds its body up against gravity with a force every physics step.
class Hover : public Component {
public:
    // A force lasts for one step, so it has to be added again in each one. It equals the weight
    // only at gravity scale 1.
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        rb->AddForce(Vec2{0, 9.81f} * rb->mass());
    }
};

TEST_F(Rigidbody2DTest, AForceAddedEveryFixedUpdateBalancesGravity) {
    Scene& s = NewScene();
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 3}, {1, 1});
    box->GetComponent<Rigidbody2D>()->SetMass(3);
    box->AddComponent<Hover>();
    StepSeconds(2);
    // Missing the force in just one early step would leave a fall of about 0.2 m/s, nearly 0.4 m
    // after two seconds, far outside this tolerance.
    EXPECT_NEAR(box->transform().position().y, 3.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, ForcesAtAPointAndTorquesTurnTheBody) {
    Rigidbody2D* rb = FloatingBox(NewScene());
    // The torque check below runs a step, and drag would take some of the spin away.
    rb->SetAngularDrag(0);
    rb->AddForceAtPosition({0, 1}, {0.5f, 0}, ForceMode2D::Impulse);  // off-centre push
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-5f);
    float inertia = rb->inertia();
    // The push has a lever arm of 0.5, so the angular impulse is 0.5. With mass 1 the inertia is
    // 1/6, giving 3 rad/s, read here in degrees as about 172.
    EXPECT_NEAR(rb->angularVelocity(), 0.5f / inertia * Rad2Deg, 1e-2f);
    rb->SetAngularVelocity(0);
    rb->AddTorque(2);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity(), 2 / inertia * 0.02f * Rad2Deg, 1e-2f);

    rb->SetAngularVelocity(0);
    // Fixed rotation and the FreezeRotation constraint are one state, so setting the first shows
    // in the constraints.
    rb->SetFixedRotation(true);
    EXPECT_TRUE(HasConstraint(rb->constraints(), RigidbodyConstraints2D::FreezeRotation));
    rb->AddForceAtPosition({0, 1}, {0.5f, 0}, ForceMode2D::Impulse);
    Steps(5);
    EXPECT_EQ(rb->angularVelocity(), 0);
}

TEST_F(Rigidbody2DTest, MovePositionTakesAKinematicBodyThereInOneStep) {
    Scene& s = NewScene();
    GameObject* platform = TestSupport::DynamicBox(s, "Platform", {0, 0}, {2, 0.2f});
    auto* rb = platform->GetComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->MovePosition({1, 0.5f});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->position().y, 0.5f, 1e-5f);
    // Covering 1 m along x in 0.02 s takes 50 m/s. Left on the body, that speed would carry it 5 m
    // further in the five steps below.
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
    EXPECT_EQ(platform->transform().position().xy(), rb->position());
    Steps(5);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f);  // no drift afterwards
    rb->MoveRotation(45);
    Steps(1);
    EXPECT_NEAR(rb->rotation(), 45.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, FreezingEverythingParksABodyThatStillHoldsOthersUp) {
    Scene& s = NewScene();
    GameObject* shuttle = TestSupport::DynamicBox(s, "Shuttle", {0, 3}, {1, 0.2f});
    auto* rb = shuttle->GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 1});
    // Freezing has to drop the velocity set just before, while the body still reports itself as
    // Dynamic.
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    GameObject* ball = TestSupport::DynamicCircle(s, "Ball", {0, 4}, 0.2f);
    Steps(60);
    EXPECT_EQ(shuttle->transform().position(), Vec3(0, 3, 0));
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
    // 3, plus 0.1 for half the shuttle's height, plus 0.2 for the ball's radius.
    EXPECT_NEAR(ball->transform().position().y, 3.3f, 0.02f);  // resting on the parked body
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
    rb->SetConstraints(RigidbodyConstraints2D::None);
    Steps(30);
    EXPECT_LT(shuttle->transform().position().y, 2.0f);  // falls from where it was parked
}

TEST_F(Rigidbody2DTest, FreezingOneAxisHoldsThatCoordinate) {
    Scene& s = NewScene();
    GameObject* bead = TestSupport::DynamicCircle(s, "Bead", {2, 0}, 0.2f);
    auto* rb = bead->GetComponent<Rigidbody2D>();
    rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
    rb->SetVelocity({3, 0});
    Steps(30);
    EXPECT_NEAR(bead->transform().position().x, 2.0f, 1e-5f);
    EXPECT_LT(bead->transform().position().y, -0.5f);
}

TEST_F(Rigidbody2DTest, BodyTypeAndGravityScaleChangeWhileRunning) {
    Scene& s = NewScene();
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 0}, {1, 1});
    auto* rb = box->GetComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Static);
    Steps(20);
    EXPECT_EQ(box->transform().position().y, 0);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetGravityScale(2);
    Steps(25);  // half a second at twice gravity
    // Box2D updates velocity before position, so 25 steps add up to 19.62 x 0.02 x 0.02 x 325,
    // about 2.55 m, against 2.45 from the formula. The tolerance just covers that gap.
    EXPECT_NEAR(box->transform().position().y, -0.5f * 2 * 9.81f * 0.25f, 0.1f);
    rb->SetGravityScale(0);
    Vec2 v = rb->velocity();
    Steps(10);
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-4f);
}

TEST_F(Rigidbody2DTest, LinearDragSlowsAndARestingBodyFallsAsleep) {
    Scene& s = NewScene();
    Rigidbody2D* rb = FloatingBox(s);
    rb->SetLinearDrag(1);
    rb->SetVelocity({5, 0});
    Steps(50);
    EXPECT_LT(rb->velocity().x, 5 * 0.45f);  // about e^-1 after a second
    EXPECT_GT(rb->velocity().x, 5 * 0.3f);

    // The ground's top and the box's underside are both at -10, so the box starts at rest. Box2D
    // puts a body to sleep after half a second of stillness; 100 steps are two seconds.
    TestSupport::StaticBox(s, "Ground", {0, -10.5f}, {10, 1});
    GameObject* box = TestSupport::DynamicBox(s, "Resting", {0, -9.5f}, {1, 1});
    auto* resting = box->GetComponent<Rigidbody2D>();
    Steps(100);
    EXPECT_TRUE(resting->IsSleeping());
    resting->WakeUp();
    EXPECT_TRUE(resting->IsAwake());
}

TEST_F(Rigidbody2DTest, FieldsReadNamesAndWriteTheBodyState) {
    Scene& s = NewScene();
    Rigidbody2D* rb = FloatingBox(s);
    Json j = Json::parse(R"({"bodyType": "Kinematic", "constraints": "FreezeRotation", "gravityScale": 0.5,
                             "linearDrag": 0.25, "collisionDetection": "Continuous"})");
    FieldVisitor read(FieldVisitor::Mode::Read, j);
    rb->Fields(read);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(rb->fixedRotation());
    EXPECT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    rb->SetVelocity({1, 2});
    Json out = Json::object();
    FieldVisitor write(FieldVisitor::Mode::Write, out);
    rb->Fields(write);
    EXPECT_EQ(out["bodyType"], "Kinematic");
    // Reading takes the constraint by name, but writing gives its number, 4 for FreezeRotation,
    // where bodyType comes out as a name again.
    EXPECT_EQ(out["constraints"], 4);
    EXPECT_EQ(out["velocity"], Json::array({1.0f, 2.0f}));
    EXPECT_EQ(out["linearDrag"], 0.25f);
}

}  // namespace
