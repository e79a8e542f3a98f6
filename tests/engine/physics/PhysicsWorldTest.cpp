/*
 * Runs whole scenes through physics steps and checks the traffic between transforms and Box2D.
 * Poses and scales set by code go in at a step, falling bodies are written back to their
 * transforms, and contacts reach components as enter and exit calls. ContactLog records those
 * calls as strings, so comparing its list checks their number and order together. PoseLog listens
 * on the other side and keeps the poses handed to Box2D. Several tests destroy, disable or
 * reparent objects between steps or inside handlers, where stale contacts and old parent poses
 * would show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsRecorder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;
using TestSupport::ContactLog;

namespace {

class PhysicsWorldTest : public TestSupport::EngineTest {
protected:
    /// Ground whose top face is at y = 0.
    GameObject* Ground(Scene& s) { return TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {20, 1}); }
    /// Frames of one physics step each.
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
};

TEST_F(PhysicsWorldTest, ABoxFallsOntoTheGroundAndItsTransformFollows) {
    Scene& s = NewScene();
    Ground(s);
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 3}, {1, 1});
    // Three seconds. The fall of 2.5 takes about 0.7 of them, and the rest lets the box settle.
    Steps(150);
    Vec3 p = box->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    // Compared without a tolerance: after a step the transform must hold exactly the body's
    // position.
    EXPECT_EQ(box->GetComponent<Rigidbody2D>()->position(), p.xy());
}

TEST_F(PhysicsWorldTest, CollisionEnterAndExitReachBothObjectsOnceEachInOrder) {
    Scene& s = NewScene();
    ContactLog* groundLog = Ground(s)->AddComponent<ContactLog>();
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 1}, {1, 1});
    ContactLog* boxLog = box->AddComponent<ContactLog>();
    Steps(60);
    // The box keeps touching the ground after it lands, so a list with a single enter also shows
    // that a lasting contact is not reported again.
    ASSERT_EQ(groundLog->events, std::vector<std::string>{"CollisionEnter Box"});
    ASSERT_EQ(boxLog->events, std::vector<std::string>{"CollisionEnter Ground"});

    // Lifted by code: the contact ends at the next step, then the box lands again.
    box->transform().SetLocalPosition({0, 3, 0});
    Steps(1);
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"CollisionEnter Box", "CollisionExit Box"}));
    EXPECT_EQ(boxLog->events, (std::vector<std::string>{"CollisionEnter Ground", "CollisionExit Ground"}));
    // Falling back from y = 3 takes about 0.7 seconds of these two.
    Steps(100);
    EXPECT_EQ(boxLog->events,
              (std::vector<std::string>{"CollisionEnter Ground", "CollisionExit Ground", "CollisionEnter Ground"}));
    EXPECT_EQ(groundLog->Count("CollisionEnter Box"), 2);
}

TEST_F(PhysicsWorldTest, CollisionDescribesTheOtherSideFromEachReceiver) {
    Scene& s = NewScene();
    GameObject* ground = Ground(s);
    ContactLog* groundLog = ground->AddComponent<ContactLog>();
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 2}, {1, 1});
    ContactLog* boxLog = box->AddComponent<ContactLog>();
    Steps(60);
    // The logs are checked for exactly one entry before the first is read by reference.
    ASSERT_EQ(boxLog->collisions.size(), 1u);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    // In a report gameObject, collider and rigidbody belong to the other side, while otherCollider
    // and otherRigidbody are the receiver's own.
    const Collision2D& seenByBox = boxLog->collisions[0];
    EXPECT_EQ(seenByBox.gameObject, ground);
    EXPECT_EQ(seenByBox.collider, ground->GetComponent<BoxCollider2D>());
    EXPECT_EQ(seenByBox.otherCollider, box->GetComponent<BoxCollider2D>());
    // The ground has a collider but no Rigidbody2D.
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.otherRigidbody, box->GetComponent<Rigidbody2D>());
    // The box lands on its flat underside, which gives one contact point at each end.
    EXPECT_EQ(seenByBox.contactCount, 2);
    EXPECT_NEAR(seenByBox.normal.y, 1.0f, 1e-4f);  // from the ground towards the box
    EXPECT_NEAR(seenByBox.point().y, 0.0f, 0.02f);
    // The centre falls from 2 to 0.5, which gives a speed of sqrt(2 * 9.81 * 1.5), about 5.4. The
    // value is the other side's velocity less the receiver's own, so it points up for the box.
    EXPECT_GT(seenByBox.relativeVelocity.y, 4.0f);  // the ground comes up at the falling box

    const Collision2D& seenByGround = groundLog->collisions[0];
    EXPECT_EQ(seenByGround.gameObject, box);
    EXPECT_EQ(seenByGround.rigidbody, box->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(seenByGround.normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBox.relativeVelocity.y, 1e-5f);
}

TEST_F(PhysicsWorldTest, TriggerEnterAndExitOnceEachForSingleAndMultiFixtureColliders) {
    Scene& s = NewScene();
    // The area covers y from -0.5 to 0.5, so both falling objects pass right through it.
    GameObject* area = TestSupport::StaticBox(s, "Area", {0, 0}, {4, 1});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    ContactLog* areaLog = area->AddComponent<ContactLog>();
    GameObject* ball = TestSupport::DynamicCircle(s, "Ball", {-1, 3}, 0.3f);
    ContactLog* ballLog = ball->AddComponent<ContactLog>();
    GameObject* pill = s.CreateObject("Pill");  // a box and two circles: three fixtures, one collider
    pill->transform().SetLocalPosition({1, 3, 0});
    pill->AddComponent<Rigidbody2D>();
    pill->AddComponent<CapsuleCollider2D>()->SetSize({0.5f, 1.5f});
    Steps(150);
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"TriggerEnter Area", "TriggerExit Area"}));
    EXPECT_EQ(areaLog->Count("TriggerEnter Ball"), 1);
    EXPECT_EQ(areaLog->Count("TriggerExit Ball"), 1);
    // The pill's three fixtures cross the edge one after another. The enter belongs to the first
    // to touch and the exit to the last to leave, so the pair is reported once each way.
    EXPECT_EQ(areaLog->Count("TriggerEnter Pill"), 1);
    EXPECT_EQ(areaLog->Count("TriggerExit Pill"), 1);
    // One enter and one exit for each of the two objects, and nothing else.
    EXPECT_EQ(areaLog->events.size(), 4u);
    EXPECT_LT(ball->transform().position().y, -1.0f);  // it fell through
}

TEST_F(PhysicsWorldTest, TwoTriggersDoNotReportEachOther) {
    Scene& s = NewScene();
    GameObject* area = TestSupport::StaticBox(s, "Area", {0, 0}, {4, 1});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    ContactLog* areaLog = area->AddComponent<ContactLog>();
    GameObject* ghost = TestSupport::DynamicCircle(s, "Ghost", {0, 3}, 0.3f);
    ghost->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    Steps(150);
    EXPECT_TRUE(areaLog->events.empty());
    // The ghost did cross the area, so the empty log does not come from the two never having met.
    EXPECT_LT(ghost->transform().position().y, -1.0f);
}

/// Destroys objects from inside its handlers.
class Destroyer : public Component {
public:
    // The flags are independent. With both set, the handler destroys the other object first and
    // then its own.
    bool destroySelf = false, destroyOther = false;
    int calls = 0;
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++calls;
        if (destroyOther) Destroy(c.gameObject);
        if (destroySelf) Destroy(&gameObject());
    }
};

TEST_F(PhysicsWorldTest, DestroyingTheOtherObjectInAHandlerSendsItsExitAndNothingMore) {
    Scene& s = NewScene();
    GameObject* ground = Ground(s);
    auto* destroyer = ground->AddComponent<Destroyer>();
    destroyer->destroyOther = true;
    // This log shares its object with the destroyer, so it must still hear the enter even though
    // the box is destroyed while that contact is being reported.
    ContactLog* groundLog = ground->AddComponent<ContactLog>();
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 1}, {1, 1});
    ContactLog* boxLog = box->AddComponent<ContactLog>();
    // The raw pointers box and boxLog must not be used once the box has been destroyed. The Ref
    // can still be asked, as it turns false.
    Ref<GameObject> boxRef = box;
    int bodiesBefore = PhysicsWorld::Get().BodyCount();
    Steps(60);
    EXPECT_FALSE(boxRef);
    EXPECT_EQ(destroyer->calls, 1);
    // The ground heard the box leave as it was removed; the dying box heard nothing after.
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"CollisionEnter Box", "CollisionExit Box"}));
    // The ground's static body is counted both before and after, so the difference is the box's
    // body alone.
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), bodiesBefore - 1);
    (void)boxLog;
}

TEST_F(PhysicsWorldTest, ObjectsThatDestroyThemselvesAndEachOtherInHandlersAreSafe) {
    Scene& s = NewScene();
    GameObject* ground = Ground(s);
    ground->AddComponent<Destroyer>()->destroySelf = true;
    std::vector<Ref<GameObject>> boxes;
    for (int i = 0; i < 3; ++i) {
        // The boxes are at x = -1.5, 0 and 1.5 and 1 wide, so they do not touch each other. They
        // fall from the same height and land together, so one handler may destroy the ground while
        // other contacts with it are still to be reported.
        GameObject* box = TestSupport::DynamicBox(s, "Box" + std::to_string(i), {i * 1.5f - 1.5f, 1}, {1, 1});
        auto* d = box->AddComponent<Destroyer>();
        d->destroySelf = d->destroyOther = true;
        box->AddComponent<ContactLog>();
        boxes.push_back(box);
    }
    GameObject* witness = TestSupport::DynamicBox(s, "Witness", {8, 5}, {0.2f, 0.2f});
    // Without gravity the witness hovers clear of the others. It shows that the cleanup removes
    // only what was destroyed.
    witness->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Steps(120);
    for (auto& b : boxes) EXPECT_FALSE(b);
    EXPECT_EQ(s.Find("Ground"), nullptr);
    EXPECT_NE(s.Find("Witness"), nullptr);
    // Only the witness's body (and nothing stale) is left.
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 1);
}

TEST_F(PhysicsWorldTest, DisablingACollidingObjectSendsExitsAndReEnablingEntersAgain) {
    Scene& s = NewScene();
    ContactLog* groundLog = Ground(s)->AddComponent<ContactLog>();
    // Made at its resting height, so the contact begins without a fall.
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 0.5f}, {1, 1});
    ContactLog* boxLog = box->AddComponent<ContactLog>();
    Steps(10);
    ASSERT_EQ(groundLog->events, std::vector<std::string>{"CollisionEnter Box"});
    box->SetActive(false);
    // No step has run since the box was switched off, so the exit is sent from within SetActive.
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"CollisionEnter Box", "CollisionExit Box"}));
    EXPECT_EQ(boxLog->events, std::vector<std::string>{"CollisionEnter Ground"});  // inactive: not told
    Steps(10);
    box->SetActive(true);
    Steps(10);
    // The contact was dropped while the box was inactive, so touching again is a new contact with
    // a new enter.
    EXPECT_EQ(groundLog->Count("CollisionEnter Box"), 2);
    EXPECT_EQ(boxLog->Count("CollisionEnter Ground"), 2);
}

/// A star: collected on the first touch, its collider switched off inside the handler.
class Star : public Component {
public:
    int collected = 0;
    void OnTriggerEnter2D(Collider2D&) override {
        ++collected;
        // This ends the contact while its enter is still being handed out, so an exit is raised
        // from inside the handler.
        GetComponent<CircleCollider2D>()->SetEnabled(false);
    }
};

TEST_F(PhysicsWorldTest, ATriggerSwitchedOffInItsOwnHandlerSendsTheExitAfterTheEnter) {
    Scene& s = NewScene();
    GameObject* star = s.CreateObject("Star");
    star->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
    Star* handler = star->AddComponent<Star>();
    // Sits beside the Star on one object, so it would show the wrong order if the exit overtook
    // the enter that caused it.
    ContactLog* starLog = star->AddComponent<ContactLog>();
    GameObject* ball = TestSupport::DynamicCircle(s, "Ball", {0, 2}, 0.2f);
    ContactLog* ballLog = ball->AddComponent<ContactLog>();
    Steps(60);
    // The collider stays off after the first touch, so the ball cannot be counted twice.
    EXPECT_EQ(handler->collected, 1);
    // The exit raised inside the handler waits until everyone has heard the enter.
    EXPECT_EQ(starLog->events, (std::vector<std::string>{"TriggerEnter Ball", "TriggerExit Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"TriggerEnter Star", "TriggerExit Star"}));
}

TEST_F(PhysicsWorldTest, TheBodysObjectHearsContactsOfColliderChildren) {
    Scene& s = NewScene();
    Ground(s);
    GameObject* climber = s.CreateObject("Climber");
    climber->transform().SetLocalPosition({0, 1, 0});
    climber->AddComponent<Rigidbody2D>();
    ContactLog* bodyLog = climber->AddComponent<ContactLog>();
    // The foot has a collider and no body of its own, so it becomes part of the climber's body.
    GameObject* foot = s.CreateObject("Foot", &climber->transform());
    // The foot's centre is at world y = 1 - 0.5 = 0.5 and its radius is 0.2, so the climber falls
    // 0.3 before it touches.
    foot->transform().SetLocalPosition({0, -0.5f, 0});
    foot->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    ContactLog* footLog = foot->AddComponent<ContactLog>();
    Steps(60);
    EXPECT_EQ(footLog->events, std::vector<std::string>{"CollisionEnter Ground"});
    // The body's object hears the contact once, although the collider that touched is on its
    // child.
    EXPECT_EQ(bodyLog->events, std::vector<std::string>{"CollisionEnter Ground"});
    ASSERT_EQ(bodyLog->collisions.size(), 1u);
    // The receiver's own side names the child's collider, so a handler on the body can tell which
    // part touched.
    EXPECT_EQ(bodyLog->collisions[0].otherCollider, foot->GetComponent<CircleCollider2D>());
}

TEST_F(PhysicsWorldTest, TimeScaleZeroRunsNoPhysicsStep) {
    Scene& s = NewScene();
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 5}, {1, 1});
    Steps(5);
    Vec3 before = box->transform().position();
    uint64_t steps = PhysicsWorld::Get().StepCount();
    Time().SetTimeScale(0);
    StepFrames(60);
    // An exact comparison: with no step run, nothing may write the transform, not even a rounded
    // copy of the same pose.
    EXPECT_EQ(box->transform().position(), before);
    // The counter shows that the steps were skipped, which a box standing still would not prove
    // alone.
    EXPECT_EQ(PhysicsWorld::Get().StepCount(), steps);
    Time().SetTimeScale(1);
    StepFrames(60);
    EXPECT_LT(box->transform().position().y, before.y);
}

TEST_F(PhysicsWorldTest, StaticColliderMovedByCodeIsFoundAtItsNewPlaceAfterAStep) {
    Scene& s = NewScene();
    GameObject* wall = TestSupport::StaticBox(s, "Wall", {0, 0}, {1, 1});
    // Found before any step has run: a new collider can be queried as soon as it is made.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), wall->GetComponent<BoxCollider2D>());
    wall->transform().SetLocalPosition({5, 0, 0});
    // A move by code reaches Box2D at the next step, so the queries below need this one.
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), wall->GetComponent<BoxCollider2D>());
}

/// Keeps the poses the engine hands Box2D while installed.
class PoseLog final : public PhysicsRecorder {
public:
    // The log installs itself by address and clears the recorder when it goes, so it has to live
    // exactly as long as the steps it watches.
    PoseLog() { SetRecorder(this); }
    ~PoseLog() override { SetRecorder(nullptr); }
    void Push(const BodyPush& push) override {
        // Pushes of other kinds are dropped, so the size of the list is the number of poses sent.
        if (push.kind == BodyPush::Kind::Pose) poses.push_back(push);
    }
    void BeforeStep(const b2World&) override {}
    std::vector<BodyPush> poses;
};

TEST_F(PhysicsWorldTest, APoseReachesBox2DExactlyWhenItChangedBitForBit) {
    // Box2D re-fits a posed body's fixtures in its broad phase and looks for new contacts at the
    // next step: a pose written again unchanged must not get there, the least real change must.
    const Vec3 start{1.5f, -2.25f, 0};
    const float turn = 30;
    // nextafter gives the very next float towards its second argument. For x = 1.5 that is about
    // 0.00000012 more, so a comparison with a tolerance would wrongly count it as unchanged. Depth
    // has no place in a 2D pose, and moving away and back leaves no change by the time the step
    // looks.
    struct Case {
        const char* name;
        Vec3 position;
        float rotation;
        bool moveAwayFirst;  // to the origin and back between the same two steps
        bool pushed;
    } cases[] = {
        {"the same pose written again", start, turn, false, false},
        {"moved away and back", start, turn, true, false},
        {"only its depth changed", {start.x, start.y, 3}, turn, false, false},
        {"x one step of float up", {std::nextafter(start.x, 2.0f), start.y, 0}, turn, false, true},
        {"y one step of float down", {start.x, std::nextafter(start.y, -3.0f), 0}, turn, false, true},
        {"turned one step of float", start, std::nextafter(turn, 31.0f), false, true},
        {"moved for real", {4, 7, 0}, -45, false, true},
    };
    for (bool withBody : {false, true}) {
        for (const Case& c : cases) {
            TestSupport::ResetEngine(dir.Path());
            Scene& s = NewScene();
            // A collider of its own (static, with a body of its own) or on a kinematic body.
            RigidbodyType2D kinematic = RigidbodyType2D::Kinematic;
            GameObject* go = TestSupport::MakeBox(s, "Moved", start.xy(), {1, 1}, withBody ? &kinematic : nullptr);
            go->transform().SetLocalRotation(turn);
            Steps(2);  // the turn reaches Box2D, then a step with nothing new
            // Created after the two settling steps, so the poses sent while setting up are not
            // counted. It goes out of scope before the next case resets the engine.
            PoseLog log;
            if (c.moveAwayFirst) go->transform().SetLocalPose({0, 0, 0}, 0);
            go->transform().SetLocalPose(c.position, c.rotation);
            Steps(1);
            std::string what = std::string(c.name) + (withBody ? ", on a body" : ", static");
            // A changed pose is sent exactly once, even though both position and rotation may
            // differ.
            ASSERT_EQ(log.poses.size(), c.pushed ? 1u : 0u) << what;
            if (c.pushed) {
                EXPECT_EQ(log.poses[0].x, c.position.x) << what;
                EXPECT_EQ(log.poses[0].y, c.position.y) << what;
                // For a pose, px holds the angle in radians. The same product is expected here, so
                // the values must match exactly.
                EXPECT_EQ(log.poses[0].px, c.rotation * Deg2Rad) << what;
            }
            Vec2 min, max;
            // The box is symmetric about its centre, so the middle of its bounds is its position
            // at any rotation. This shows that the collider is in the right place even when
            // nothing was sent.
            go->GetComponent<BoxCollider2D>()->Bounds(min, max);
            Vec2 centre = (min + max) * 0.5f;
            EXPECT_NEAR(centre.x, c.position.x, 1e-5f) << what;
            EXPECT_NEAR(centre.y, c.position.y, 1e-5f) << what;
        }
    }
}

TEST_F(PhysicsWorldTest, ColliderAndBodyFollowAParentMovedByCodeAfterStepsWithoutChange) {
    // The step skips transforms it has seen unchanged: a move of an ancestor must still count.
    Scene& s = NewScene();
    GameObject* holder = s.CreateObject("Holder");
    GameObject* wall = TestSupport::StaticBox(s, "Wall", {0, 0}, {1, 1});
    wall->transform().SetParent(&holder->transform());
    GameObject* crate = s.CreateObject("Crate", &holder->transform());
    crate->transform().SetLocalPosition({0, 10, 0});
    auto* body = crate->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    crate->AddComponent<CircleCollider2D>();
    // Gives the step time to see both objects unchanged, so that its skipping is in effect before
    // the parent moves.
    Steps(3);
    for (float x : {5.0f, -4.0f}) {
        // Only the holder's local position is written. The local poses of the wall and the crate
        // stay the same, so the change has to be noticed through their parent.
        holder->transform().SetLocalPosition({x, 0, 0});
        Steps(1);
        EXPECT_EQ(Physics2D::OverlapPoint({x, 0}), wall->GetComponent<BoxCollider2D>()) << x;
        EXPECT_NEAR(body->position().x, x, 1e-5f);
        EXPECT_NEAR(body->position().y, 10, 1e-5f);
        // More steps without change, so the second move is tested from the skipped state too.
        Steps(3);
    }
    // The wall now stands at x = -4, and nothing of it may remain where it was first built.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsWorldTest, AColliderOnAMovingBodyTakesScaleChangesMadeBetweenSteps) {
    // The body writes its pose back every step; a change by code after that write must still
    // reach the fixtures, whether it is the object's own scale or a parent's.
    struct Case {
        const char* what;
        bool scaleSelf, scaleParent;
        // The box is 1 wide, so the expected width is the product of the scales in use: 2 on the
        // box and 2 on its parent give 4.
        float width;  // of the collider's bounds after the change and one step
    } cases[] = {
        {"nothing changed", false, false, 1},
        {"its own scale", true, false, 2},
        {"its parent's scale", false, true, 2},
        {"both", true, true, 4},
    };
    Scene& s = NewScene();
    float x = 0;
    for (const Case& c : cases) {
        x += 10;  // each case on its own, far from the others
        GameObject* holder = s.CreateObject("Holder");
        GameObject* box = TestSupport::DynamicBox(s, "Box", {x, 20}, {1, 1});
        box->transform().SetParent(&holder->transform());
        auto* collider = box->GetComponent<BoxCollider2D>();
        // These steps also make the body's own write-back the latest change to the transform,
        // which must not hide the scale change that follows.
        Steps(5);  // falling: written back every step
        if (c.scaleSelf) box->transform().SetLocalScale({2, 2, 1});
        // Scaling the holder also moves the box, since its local position is multiplied too: in
        // the third case it goes from x = 30 to 60.
        if (c.scaleParent) holder->transform().SetLocalScale({2, 2, 1});
        Steps(1);
        Vec2 lo, hi;
        collider->Bounds(lo, hi);
        EXPECT_NEAR(hi.x - lo.x, c.width, 1e-3f) << c.what;
        // The body goes on from where the transform now puts it (a parent's scale moves it).
        EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->position().y, box->transform().position().y, 1e-4f) << c.what;
        // Checked again after more write-backs, which must neither undo the new scale nor apply it
        // twice.
        Steps(3);
        collider->Bounds(lo, hi);
        EXPECT_NEAR(hi.x - lo.x, c.width, 1e-3f) << c.what << ", steps later";
    }
}

TEST_F(PhysicsWorldTest, ChildBodiesWriteWorldPosesUnderAMovedParent) {
    Scene& s = NewScene();
    GameObject* holder = s.CreateObject("Holder");
    holder->transform().SetLocalPosition({10, 0, 0});
    // A quarter turn takes the local (2, 0) to (0, 2), and the holder's position then adds 10 to
    // x.
    holder->transform().SetLocalRotation(90);
    GameObject* ball = s.CreateObject("Ball", &holder->transform());
    ball->transform().SetLocalPosition({2, 0, 0});  // world (10, 2)
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>();
    // The body knows its world position as soon as it is added, before any step.
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().y, 2.0f, 1e-5f);
    Steps(25);  // half a second of free fall: y = 2 - g t^2 / 2
    Vec3 world = ball->transform().position();
    EXPECT_NEAR(world.x, 10.0f, 1e-4f);
    // Box2D updates the velocity before the position, so 25 steps of 0.02 fall 9.81 * 0.0004 *
    // 325, about 1.275, where the formula gives 1.226. The difference of 0.049 only just fits the
    // tolerance, so a longer fall would need a wider one.
    EXPECT_NEAR(world.y, 2.0f - 0.5f * 9.81f * 0.25f, 0.05f);
    // Under the turned parent, falling down the world's y means moving along the local x. The
    // result has to be converted into the parent's space while the rotation stays as it was.
    EXPECT_NEAR(ball->transform().rotation(), 90.0f, 1e-3f);  // the parent's turn, unchanged
}

TEST_F(PhysicsWorldTest, ABodyReparentedBetweenStepsIsWrittenAfterItsNewParent) {
    Scene& s = NewScene();
    // Made first, so it comes first in the world's list until the hierarchy says otherwise.
    GameObject* rider = TestSupport::DynamicCircle(s, "Rider", {0, 5}, 0.25f);
    GameObject* carrier = TestSupport::DynamicCircle(s, "Carrier", {3, 5}, 0.25f);
    Steps(3);
    // From here the rider's world pose depends on the carrier's. If the rider were written first,
    // moving the carrier afterwards would carry it along and add the carrier's step to its own.
    rider->transform().SetParent(&carrier->transform());
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        // Both fall: the child's pose must be worked out from where its parent is now.
        Vec2 body = rider->GetComponent<Rigidbody2D>()->position();
        // Read through the hierarchy, while the body's position comes straight from the
        // simulation. The two agree only if the carrier was written first.
        Vec3 shown = rider->transform().position();
        EXPECT_NEAR(shown.x, body.x, 1e-4f) << "step " << i;
        EXPECT_NEAR(shown.y, body.y, 1e-4f) << "step " << i;
    }
    // The carrier really moved, by about 0.14 over the 8 steps. With a parent at rest the order of
    // writing would make no difference and the checks above would prove nothing.
    EXPECT_LT(carrier->transform().position().y, 5.0f - 0.05f);
}

TEST_F(PhysicsWorldTest, ObjectsKeptAcrossLoadsKeepSimulating) {
    Scene& s = NewScene();
    GameObject* ball = TestSupport::DynamicCircle(s, "Keeper", {50, 0}, 0.5f);
    // Marks the ball to be kept, and this has to come before the load that replaces the scene it
    // was made in.
    DontDestroyOnLoad(ball);
    ASSERT_TRUE(Scenes().LoadScene("Playground"));
    // Read after the load, so the drop measured below belongs entirely to the steps run in the new
    // scene.
    float y = ball->transform().position().y;
    Steps(10);
    // Even from rest, ten steps of 0.02 fall about 0.2, twice what is asked for.
    EXPECT_LT(ball->transform().position().y, y - 0.1f);
    EXPECT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSimulated());
}

}  // namespace
