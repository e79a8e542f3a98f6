// Contact sensors in a small physics scene built in code: a ball falls through or onto a sensor.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/CollisionSignal.h"
#include "support/EngineFixture.h"

using namespace TestSupport;
using Vintrel::CollisionSignal;

namespace {

// Both outputs of the signal, the code event and the wired lists, write to one log. Comparing the
// whole log therefore checks the order of reports and also that the other output stayed silent.
class CollisionSignalTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
    }
    /// A static box at the origin carrying the signal; a trigger area unless `solid`.
    CollisionSignal* Sensor(bool solid) {
        Engine::GameObject* go = scene->CreateObject("Sensor");
        auto* box = go->AddComponent<Engine::BoxCollider2D>();
        // Centred on the origin, the box reaches from -0.25 to 0.25 in height and 1.5 to either
        // side.
        box->SetSize({3, 0.5f});
        box->SetIsTrigger(!solid);
        auto* s = go->AddComponent<CollisionSignal>();
        // The connection is kept in the fixture so the subscription lasts beyond this helper.
        connection = s->OnPlayerSensed.Subscribe([this](bool entering, Engine::GameObject* other) {
            log.push_back(std::string(entering ? "enter:" : "exit:") + other->name);
        });
        s->OnEnterEvent.listeners.AddListener([this] { log.push_back("auto-enter"); });
        s->OnExitEvent.listeners.AddListener([this] { log.push_back("auto-exit"); });
        return s;
    }
    // The body falls by gravity from height y. The name is what shows up in the log, while the tag
    // is what the signal filters on.
    Engine::GameObject* Ball(const std::string& name, const std::string& tag, float y = 2) {
        Engine::GameObject* go = scene->CreateObject(name);
        go->tag = tag;
        go->transform().SetLocalPosition({0, y, 0});
        go->AddComponent<Engine::Rigidbody2D>();
        go->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.2f);
        return go;
    }

    Engine::Scene* scene = nullptr;
    std::vector<std::string> log;
    Engine::Connection connection;
};

TEST_F(CollisionSignalTest, ByDefaultAPlayerEnteringAndLeavingTheAreaIsReportedAndOthersAreNot) {
    Sensor(false);
    Ball("Climber", "Player");
    // Moved 0.6 to the side, the rock clears the climber, since two radii of 0.2 add up to 0.4,
    // yet it still falls through the sensor. Its absence from the log is thus due to its tag.
    Ball("Rock", "Untagged", 2.5f)->transform().SetLocalPosition({0.6f, 2.5f, 0});
    StepSeconds(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Climber", "exit:Climber"}));
}

TEST_F(CollisionSignalTest, WithCollisionEventsTheEndOfASolidContactIsAnExit) {
    CollisionSignal* s = Sensor(true);
    s->useCollisionEvent = true;
    s->useTriggerEvent = false;
    s->otherTags = {"Ground", "Player"};
    // The ball's lower edge starts at 0.4, just above the box top at 0.25, so it lands within the
    // half second.
    Engine::GameObject* ball = Ball("Climber", "Player", 0.6f);
    StepSeconds(0.5);
    ASSERT_EQ(log, (std::vector<std::string>{"enter:Climber"}));
    // Lifting the ball away ends the contact. The short step that follows lets physics notice the
    // parting but is too brief for a second landing.
    ball->transform().SetPosition(Engine::Vec3{0, 5, 0});
    StepSeconds(0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Climber", "exit:Climber"}));
}

TEST_F(CollisionSignalTest, ATagListedTwiceIsReportedTwice) {
    CollisionSignal* s = Sensor(false);
    // Each matching entry in the list gives its own report, so one contact yields two enters and
    // later two exits.
    s->otherTags = {"Player", "Player"};
    Ball("Climber", "Player");
    StepSeconds(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Climber", "enter:Climber", "exit:Climber", "exit:Climber"}));
}

// The tags are copied before the reports: a handler that rewrites the list changes the next
// contact's tags, not this one's, and a shorter list after a longer one reports only its own.
TEST_F(CollisionSignalTest, AHandlerEditingTheTagsChangesOnlyLaterContacts) {
    CollisionSignal* s = Sensor(false);
    s->otherTags = {"Player", "Ground", "Player"};
    Engine::Connection edit = s->OnPlayerSensed.Subscribe([s](bool entering, Engine::GameObject*) {
        // The first enter report already shortens the list, yet the second still comes, because
        // the contact works on its copy with two Player entries. The exit then reads the new list
        // and reports once.
        if (entering) s->otherTags = {"Player"};
    });
    Ball("Climber", "Player");
    StepSeconds(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Climber", "enter:Climber", "exit:Climber"}));
}

TEST_F(CollisionSignalTest, WithoutTagsInAutoModeEveryContactFiresTheWiredLists) {
    CollisionSignal* s = Sensor(false);
    // With tags ignored, even an untagged rock counts. The log holds only the auto entries, so
    // auto mode leaves the code event silent.
    s->tagMatters = false;
    s->isAuto = true;
    Ball("Rock", "Untagged");
    StepSeconds(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"auto-enter", "auto-exit"}));
}

TEST_F(CollisionSignalTest, WithoutTagsInCodeModeEveryContactIsReported) {
    CollisionSignal* s = Sensor(false);
    // The only difference from the test above is that isAuto stays unset, which sends the same
    // contact to the code event instead.
    s->tagMatters = false;
    Ball("Rock", "Untagged");
    StepSeconds(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Rock", "exit:Rock"}));
}

TEST_F(CollisionSignalTest, AWiredCallRunsItsActionOnTheTarget) {
    CollisionSignal* s = Sensor(false);
    s->isAuto = true;
    Engine::GameObject* flag = scene->CreateObject("Flag");
    // A wired call names its target, an action and the argument as text; here it switches the flag
    // object off.
    s->OnEnterEvent.calls.push_back({flag, "GameObject.SetActive", "false"});
    Ball("Climber", "Player");
    StepSeconds(0.8);
    EXPECT_FALSE(flag->activeSelf());
}

}  // namespace
