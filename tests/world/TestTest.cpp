// Breakable objects: a fast enough blow breaks them once, moves them (and their partner) to the
// broken layer and leaves pieces on that layer that go after a while.
#include "world/Test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Bits.h"
#include "engine/core/SceneManager.h"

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

// Every test starts with a fresh slab that has not yet run a frame. Some break it with a thrown
// ball, through the physics; others call the fracturer directly to control the blow exactly.
class BreakableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MakeSlab();
    }
    /// A partner and a breakable slab in a scene of their own.
    void MakeSlab() {
        // Calling this again gives a new scene and points all the members at the new objects.
        // `breaks` is not reset.
        Engine::Scene& scene = NewScene();
        // Built before the slab, whose `otherGo` field names it by its path in the scene.
        partner = Engine::SceneLoader::BuildEntry({{"name", "Partner"}}, scene, nullptr);
        // The numbers the tests rely on: a threshold of 3, a 3 x 2 grid that gives 6 pieces, and a
        // piece lifetime of 2 seconds.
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
        // The ball's lower edge starts at 0.5 and the slab's top is at 0.25, leaving a gap of
        // 0.25. Without gravity the speed at the blow is the one given, so a ball at 8 arrives
        // after about 0.03 s and one at 1.5 after about 0.17 s.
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
    // Starts above the slab, whose top is at 0.25. Later the first piece must be below the lowest
    // of all six, which is stricter than comparing it with its own old height.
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
    // This ball and the second one, at x = 0.3, both come down within the slab's half width of
    // 0.5.
    Throw(8, -0.2f);
    StepSeconds(0.2);
    ASSERT_EQ(breaks, 1);
    // The ids are kept because an equal count alone would not reveal that the pieces had been made
    // anew.
    std::vector<Engine::ObjectId> first;
    for (auto& p : fracturer->pieces) first.push_back(p.Id());
    // A second blow, straight at the remains and one through the OnBreak path by hand.
    Throw(9, 0.3f);
    StepSeconds(0.2);
    // This call carries no speed to compare with the threshold, so only the memory of the earlier
    // break can stop it.
    breakable->Break();
    EXPECT_EQ(breaks, 1);
    ASSERT_EQ(fracturer->pieces.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(fracturer->pieces[k].Id(), first[k]);
}

/// A piece as a file would describe it and its body as the break leaves it, without object ids.
Json PieceState(Engine::GameObject& piece) {
    // Ids differ between two otherwise equal objects, so they are removed at every depth. The
    // function is a `std::function` because it calls itself.
    std::function<void(Json&)> dropIds = [&](Json& j) {
        if (j.is_object()) {
            j.erase("$id");
            j.erase("$transform");
        }
        if (j.is_structured())
            for (auto& item : j) dropIds(item);
    };
    Json state = Engine::SceneLoader::Describe(piece);
    dropIds(state);
    auto* rb = piece.GetComponent<Engine::Rigidbody2D>();
    // A piece without a body gets no "body" entry, so comparing it with one that has a body fails
    // instead of crashing.
    if (!rb) return state;
    // Bit for bit: as raw float bits.
    auto bits = [](float v) { return Engine::FloatBits(v); };
    // Comparing bits is stricter than comparing floats: it tells 0.0 from -0.0.
    state["body"] = Json::array({rb->IsSimulated(), bits(rb->position().x), bits(rb->position().y), bits(rb->rotation()),
                                 bits(rb->velocity().x), bits(rb->velocity().y), bits(rb->angularVelocity()),
                                 bits(rb->mass()), bits(rb->inertia())});
    return state;
}

TEST_F(BreakableTest, APiecePreparedAtTheStartIsWhatTheBreakWouldHaveBuilt) {
    const Vec2 blow{0.75f, -3.25f};
    // Broken before its first frame, this slab has nothing prepared: its break builds the pieces.
    ASSERT_TRUE(fracturer->PreparedPieces().empty());
    fracturer->Fracture(blow);
    ASSERT_EQ(fracturer->pieces.size(), 6u);
    std::vector<Json> built;
    // The states are recorded before `MakeSlab` replaces the slab, and before any frame moves the
    // pieces. The second run is read at the same moment, straight after its break.
    for (auto& p : fracturer->pieces) built.push_back(PieceState(*p.Get()));

    // The same slab with a frame behind it: its Start made the pieces, asleep.
    MakeSlab();
    StepFrames(1);
    // A copy, because the break empties the fracturer's own list and these handles are compared
    // afterwards.
    const auto prepared = fracturer->PreparedPieces();
    ASSERT_EQ(prepared.size(), 6u);
    for (auto& p : prepared) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->activeSelf());
        EXPECT_FALSE(p->GetComponent<Engine::Rigidbody2D>()->IsSimulated()) << "no body before the break";
    }
    // The sleeping pieces are already part of this count, so switching them on must leave it
    // unchanged.
    const size_t objects = Engine::Scenes().GetActiveScene()->Objects().size();
    fracturer->Fracture(blow);
    EXPECT_EQ(Engine::Scenes().GetActiveScene()->Objects().size(), objects) << "the break made no object";
    EXPECT_TRUE(fracturer->PreparedPieces().empty());
    ASSERT_EQ(fracturer->pieces.size(), built.size());
    for (size_t k = 0; k < built.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fracturer->pieces[k], prepared[k]) << "the prepared object itself";
        EXPECT_EQ(PieceState(*fracturer->pieces[k].Get()), built[k]);
    }
}

TEST_F(BreakableTest, PreparedPiecesThatNoLongerFitAreReplacedByBuiltOnes) {
    // Each change after the start that the pieces depend on, and a prepared piece lost.
    for (int change = 0; change < 4; ++change) {
        SCOPED_TRACE(change);
        MakeSlab();
        StepFrames(1);
        auto prepared = fracturer->PreparedPieces();
        ASSERT_EQ(prepared.size(), 6u);
        // Two columns with two rows give 4 pieces, while the other changes keep 6. In the last
        // case a frame is stepped so that the destroyed piece is really gone before the break.
        switch (change) {
            case 0: fracturer->columns = 2; break;
            case 1: fracturer->pieceLayer = 12; break;
            case 2: slab->transform().SetLocalScale({2, 1, 1}); break;
            case 3: Engine::Destroy(prepared[2].Get()); StepFrames(1); break;
        }
        fracturer->Fracture();
        const size_t count = change == 0 ? 4u : 6u;
        ASSERT_EQ(fracturer->pieces.size(), count);
        for (auto& p : fracturer->pieces) {
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->activeSelf());
            EXPECT_EQ(p->layer(), change == 1 ? 12 : 11);
            // This holds for the lost piece as well: the five that survive are not reused, and the
            // whole set is built again.
            EXPECT_TRUE(std::none_of(prepared.begin(), prepared.end(), [&](auto& q) { return q == p; }));
        }
        if (change == 2) {
            // The slab is 1 wide, scaled by 2 and cut into 3 columns, so each piece is 2/3 wide.
            EXPECT_FLOAT_EQ(fracturer->pieces[0]->GetComponent<Engine::SpriteRenderer>()->LocalSize().x, 2.0f / 3.0f);
        }
        StepFrames(1);
        for (auto& q : prepared) EXPECT_FALSE(q) << "the unused prepared pieces are gone";
    }
}

TEST_F(BreakableTest, ThePiecesAreRemovedAfterTheirLifetime) {
    Throw(8);
    StepSeconds(1.0);
    ASSERT_EQ(fracturer->pieces.size(), 6u);
    // Copied handles, so the check below does not depend on what the fracturer does with its own
    // list. The break comes at about 0.03 s: the pieces are about 1 s old here and nearly 2.5 s
    // old at the last check.
    std::vector<Engine::Ref<Engine::GameObject>> pieces = fracturer->pieces;
    EXPECT_TRUE(pieces[0]);
    StepSeconds(1.5);
    for (auto& p : pieces) EXPECT_FALSE(p) << "gone after 2 s";
}

}  // namespace
