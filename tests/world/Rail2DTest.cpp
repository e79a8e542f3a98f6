// A rail's set-up from its children and its trigger box announcing the climber.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineFixture.h"
#include "world/Rail2D.h"
#include "world/RailUtils.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;
using Vintrel::Rail2D;

namespace {

class Rail2DTest : public EngineTest {
protected:
    // Builds a rail with four children and starts recording its events. The base set-up has to run
    // first, since a scene is created here.
    void SetUp() override {
        EngineTest::SetUp();
        Json anchor{{"components", Json::array({Json{{"type", "RailAnchor2D"}}})}};
        // The plain child has no RailAnchor2D and goes between A1 and A2, so it takes index 2 and
        // a skipped entry would shift A2.
        Json a0 = anchor, a1 = anchor, plain = Json::object(), a2 = anchor;
        a0["name"] = "A0";
        a0["position"] = {-2, 0, 0};
        a1["name"] = "A1";
        a1["position"] = {0, 0, 0};
        plain["name"] = "NotAnAnchor";
        a2["name"] = "A2";
        a2["position"] = {2, 1, 0};
        // Children are placed relative to the rail, which stands at y = 3, so the anchors are at
        // (-2, 3), (0, 3) and (2, 4) in the world. The box covers x from -2.5 to 2.5 and y from 2
        // to 4.
        Json entry{{"name", "Rail"},
                   {"position", {0, 3, 0}},
                   {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"size", {5, 2}}},
                                               Json{{"type", "Rail2D"}, {"PlayerTag", "Player"}}})},
                   {"children", Json::array({a0, a1, plain, a2})}};
        go = Engine::SceneLoader::BuildEntry(entry, NewScene(), nullptr);
        ASSERT_NE(go, nullptr);
        rail = go->GetComponent<Rail2D>();
        ASSERT_NE(rail, nullptr);
        // The event belongs to the class and not to one rail, so the recorded pair keeps the rail
        // pointer passed along with the flag.
        events = Rail2D::OnRailTriggered.Subscribe([this](bool active, Rail2D* r) { seen.push_back({active, r}); });
    }
    // Gravity is off so that a body keeps its height and crosses the box in a straight line.
    Engine::Rigidbody2D* Body(const std::string& tag, Vec2 at, Vec2 velocity) {
        Engine::GameObject* b = Engine::Scenes().GetActiveScene()->CreateObject("Body");
        b->tag = tag;
        b->transform().SetPosition(Engine::Vec3(at, 0));
        auto* rb = b->AddComponent<Engine::Rigidbody2D>();
        rb->SetGravityScale(0);
        b->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.2f);
        rb->SetVelocity(velocity);
        return rb;
    }

    Engine::GameObject* go = nullptr;
    Rail2D* rail = nullptr;
    std::vector<std::pair<bool, Rail2D*>> seen;
    Engine::Connection events;
};

TEST_F(Rail2DTest, MakesItsBoxATriggerAndListsEveryChildInOrder) {
    EXPECT_TRUE(go->GetComponent<Engine::BoxCollider2D>()->isTrigger());
    ASSERT_EQ(rail->railAnchors.size(), 4u);
    EXPECT_TRUE(rail->railAnchors[0]);
    EXPECT_FALSE(rail->railAnchors[2]) << "a child without an anchor leaves an empty entry";
    EXPECT_EQ(rail->railAnchors[3].Get()->transform().position().x, 2);
    EXPECT_FALSE(rail->update);
}

TEST_F(Rail2DTest, TheAnchorsWorldPositionsAreWhatTheProjectionUses) {
    // The empty entry at index 2 is left out, so the list holds real anchors only.
    std::vector<Engine::Ref<Vintrel::RailAnchor2D>> anchors{rail->railAnchors[0], rail->railAnchors[1],
                                                            rail->railAnchors[3]};
    // The point (-1, 5) is above the middle of the first segment, which runs level at y = 3, so it
    // drops straight down to (-1, 3). Using local positions would give y = 0.
    Engine::Vec3 p = Vintrel::RailUtils::ProjectPositionOnRail({-1, 5, 0}, anchors);
    EXPECT_NEAR(p.x, -1, 1e-5f);
    EXPECT_NEAR(p.y, 3, 1e-5f) << "the rail's own position lifts its anchors";
}

TEST_F(Rail2DTest, TheTaggedBodyEnteringAndLeavingTheBoxAnnouncesTheRailThenNoRail) {
    Body("Player", {-6, 3}, {8, 0});
    Body("Untagged", {-6, 3.5f}, {8, 0});
    // At speed 8 from x = -6 the circle of radius 0.2 touches the box at -2.7 after about 0.41
    // seconds and clears it at 2.7 after about 1.09. The checks at 0.6 and 1.6 seconds therefore
    // fall inside and beyond it.
    StepSeconds(0.6);
    ASSERT_EQ(seen.size(), 1u) << "only the tagged body counts";
    EXPECT_TRUE(seen[0].first);
    EXPECT_EQ(seen[0].second, rail);
    EXPECT_TRUE(rail->update);
    StepSeconds(1.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].first);
    EXPECT_EQ(seen[1].second, nullptr) << "leaving names no rail";
    EXPECT_FALSE(rail->update);
}

}  // namespace
