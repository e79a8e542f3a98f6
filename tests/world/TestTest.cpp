// Breakable objects: a fast enough blow breaks them once, moves them (and their partner) to the
// broken layer and leaves pieces on that layer that go after a while.
#include "world/Test.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "world/SpriteFracturer.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;

namespace {

class BreakableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Scene& scene = NewScene();
        partner = Engine::SceneLoader::BuildEntry({{"name", "Partner"}}, scene, nullptr);
        Json entry{
            {"name", "Slab"},
            {"position", {0, 0, 0}},
            {"components",
             Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Static"}},
                          Json{{"type", "BoxCollider2D"}, {"size", {1, 0.5}}},
                          Json{{"type", "SpriteRenderer"}, {"sprite", "art/levels/loose_rock.png"}, {"size", {1, 0.5}}},
                          Json{{"type", "SpriteFracturer"}, {"columns", 3}, {"rows", 2}, {"pieceLifetime", 2}},
                          Json{{"type", "Test"}, {"breakForceThreshold", 3}, {"otherGo", "/Partner"}}})}};
        slab = Engine::SceneLoader::BuildEntry(entry, scene, nullptr);
        ASSERT_NE(slab, nullptr);
        breakable = slab->GetComponent<Vintrel::Test>();
        fracturer = slab->GetComponent<Vintrel::SpriteFracturer>();
        ASSERT_NE(breakable, nullptr);
        breakable->OnBreak.listeners.AddListener([this] { ++breaks; });
    }
    /// A ball thrown straight down at the slab from above.
    Engine::Rigidbody2D* Throw(float speed, float x = 0) {
        Engine::GameObject* ball = Engine::Scenes().GetActiveScene()->CreateObject("Ball");
        ball->transform().SetPosition(Engine::Vec3(x, 0.6f, 0));
        auto* rb = ball->AddComponent<Engine::Rigidbody2D>();
        rb->SetGravityScale(0);
        ball->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.1f);
        rb->SetVelocity({0, -speed});
        return rb;
    }

    Engine::GameObject* slab = nullptr;
    Engine::GameObject* partner = nullptr;
    Vintrel::Test* breakable = nullptr;
    Vintrel::SpriteFracturer* fracturer = nullptr;
    int breaks = 0;
};

TEST_F(BreakableTest, ASlowBlowLeavesItWhole) {
    Throw(1.5f);
    StepSeconds(0.5);
    EXPECT_FALSE(breakable->once);
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(slab->layer(), 0);
    EXPECT_TRUE(slab->GetComponent<Engine::SpriteRenderer>()->enabled());
}

TEST_F(BreakableTest, AFastBlowBreaksItIntoPiecesOnTheBrokenLayer) {
    Throw(8);
    StepSeconds(0.2);
    EXPECT_TRUE(breakable->once);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(slab->layer(), 11);
    EXPECT_EQ(partner->layer(), 11) << "the partner object goes with it";
    EXPECT_FALSE(slab->GetComponent<Engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(slab->GetComponent<Engine::BoxCollider2D>()->enabled()) << "the whole slab no longer blocks";
    ASSERT_EQ(fracturer->pieces.size(), 6u);
    float lowest = 1;
    for (auto& p : fracturer->pieces) {
        Engine::GameObject* piece = p.Get();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->layer(), 11);
        ASSERT_NE(piece->GetComponent<Engine::Rigidbody2D>(), nullptr);
        EXPECT_NE(piece->GetComponent<Engine::SpriteRenderer>()->sprite, "");
        lowest = std::min(lowest, piece->transform().position().y);
    }
    StepSeconds(0.5);
    EXPECT_LT(fracturer->pieces[0].Get()->transform().position().y, lowest) << "pieces fall";
}

TEST_F(BreakableTest, HitTwiceAboveTheThresholdItBreaksOnlyOnce) {
    Throw(8, -0.2f);
    StepSeconds(0.2);
    ASSERT_EQ(breaks, 1);
    std::vector<Engine::ObjectId> first;
    for (auto& p : fracturer->pieces) first.push_back(p.Id());
    // A second blow, straight at the remains and one through the OnBreak path by hand.
    Throw(9, 0.3f);
    StepSeconds(0.2);
    breakable->Break();
    EXPECT_EQ(breaks, 1);
    ASSERT_EQ(fracturer->pieces.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(fracturer->pieces[k].Id(), first[k]);
}

TEST_F(BreakableTest, ThePiecesAreRemovedAfterTheirLifetime) {
    Throw(8);
    StepSeconds(1.0);
    ASSERT_EQ(fracturer->pieces.size(), 6u);
    std::vector<Engine::Ref<Engine::GameObject>> pieces = fracturer->pieces;
    EXPECT_TRUE(pieces[0]);
    StepSeconds(1.5);
    for (auto& p : pieces) EXPECT_FALSE(p) << "gone after 2 s";
}

}  // namespace
