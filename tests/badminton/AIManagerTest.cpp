// The computer opponent on a bare climber built in code: its outfit, its steering vector, the
// start of its drag and the level it rolls at each hit of its racket.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "badminton/AIManager.h"
#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "support/EngineFixture.h"

using Vintrel::AIManager;
using Vintrel::Difficulty;
using Vintrel::WardrobeItem;
using Vintrel::WardrobeType;

namespace {

WardrobeItem Item(int id, WardrobeType type) {
    WardrobeItem item;
    item.itemID = id;
    item.type = type;
    return item;
}

class AIManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
        input = scene->CreateObject("AIInput")->AddComponent<Vintrel::DragInput>();
        input->isAI = true;
        climber = scene->CreateObject("AIClimber")->AddComponent<Vintrel::PlayerHandController>();
        body = &scene->CreateObject("Body")->transform();
        target = &scene->CreateObject("Target")->transform();
        racket = scene->CreateObject("Racket")->AddComponent<Vintrel::RacketHandler>();
        Engine::GameObject* go = scene->CreateObject("AIManager");
        go->SetActive(false);
        ai = go->AddComponent<AIManager>();
        ai->racket = racket;
        ai->aiInput = input;
        ai->aiPlayer = climber;
        ai->targetDirection = target;
        ai->aiBody = body;
        ai->distance = 4;
        ai->multiplier = 2;
    }
    /// Starts the opponent as the scene would, with `difficulty` standing in for level select.
    void Begin(Difficulty difficulty) {
        ai->difficulty = difficulty;
        ai->gameObject().SetActive(true);
        StepFrames(1);
    }

    Engine::Scene* scene = nullptr;
    Vintrel::DragInput* input = nullptr;
    Vintrel::PlayerHandController* climber = nullptr;
    Engine::Transform* body = nullptr;
    Engine::Transform* target = nullptr;
    Vintrel::RacketHandler* racket = nullptr;
    AIManager* ai = nullptr;
};

TEST(AIManagerOutfit, OneItemOfEachTypeInTheOrderTypesFirstAppear) {
    std::vector<WardrobeItem> table = {Item(0, WardrobeType::shirt), Item(1, WardrobeType::hat),
                                       Item(2, WardrobeType::shirt), Item(3, WardrobeType::shoes),
                                       Item(4, WardrobeType::hat),   Item(5, WardrobeType::shirt)};
    std::set<int> seen;
    for (int round = 0; round < 60; ++round) {
        std::vector<WardrobeItem> outfit = AIManager::PickOutfit(table);
        ASSERT_EQ(outfit.size(), 3u);
        EXPECT_EQ(outfit[0].type, WardrobeType::shirt);
        EXPECT_EQ(outfit[1].type, WardrobeType::hat);
        EXPECT_EQ(outfit[2].type, WardrobeType::shoes);
        for (const WardrobeItem& w : outfit) seen.insert(w.itemID);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5})) << "every item of a type can be picked";
    EXPECT_TRUE(AIManager::PickOutfit({}).empty());
}

TEST_F(AIManagerTest, TheDragStartsOneSecondInWithTheConfiguredDistance) {
    Begin(Difficulty::Easy);
    EXPECT_EQ(climber->dragInput.Get(), input);
    EXPECT_FALSE(input->OnHoldStart);
    StepSeconds(0.95);
    EXPECT_FALSE(input->OnHoldStart);
    EXPECT_FLOAT_EQ(input->AIDistance, 0);
    StepSeconds(0.1);
    // The climber has read the hold start: it is dragging for good now.
    EXPECT_TRUE(climber->isDragging || input->OnHoldStart);
    EXPECT_FLOAT_EQ(input->GetDistance(), 4);
}

TEST_F(AIManagerTest, TheSteeringVectorPointsFromTheSteeringPointToTheBodyScaledByTheMultiplier) {
    Begin(Difficulty::Easy);
    target->SetPosition(Engine::Vec3{1, 10, 0});  // only x counts; y is groundedY
    body->SetPosition(Engine::Vec3{4, 0, 0});     // 3 right of and 4 above (1, -4)
    StepFrames(3);
    Engine::Vec3 d = input->GetNormalizedDirection();
    EXPECT_NEAR(d.x, 0.6f * 2, 1e-4f);
    EXPECT_NEAR(d.y, 0.8f * 2, 1e-4f);
    EXPECT_NEAR(d.z, 0, 1e-6f);

    body->SetPosition(Engine::Vec3{1, ai->groundedY, 0});
    StepFrames(3);
    EXPECT_EQ(input->GetNormalizedDirection(), (Engine::Vec3{0, 0, 0})) << "on the steering point: no drag";
}

TEST_F(AIManagerTest, EachRacketHitRollsALevelNeverBelowTheChosenDifficulty) {
    struct Case {
        Difficulty chosen;
        std::set<int> levels;
    } cases[] = {{Difficulty::Easy, {0, 1, 2}}, {Difficulty::Medium, {1, 2}}, {Difficulty::Hard, {2}}};
    const float groundedY[] = {-2, -3, -4};
    const float multiplier[] = {18, 20, 22};
    for (const Case& c : cases) {
        SetUp();
        Begin(c.chosen);
        EXPECT_FLOAT_EQ(ai->groundedY, -4) << "the configured value until the first hit";
        EXPECT_FLOAT_EQ(climber->directionMultiplier, 12) << "the climber's own until the first hit";
        std::set<int> seen;
        for (int hit = 0; hit < 90; ++hit) {
            racket->OnBallHit.Emit();
            int level = ai->CurrentLevel();
            seen.insert(level);
            ASSERT_GE(level, 0);
            EXPECT_FLOAT_EQ(ai->groundedY, groundedY[level]);
            EXPECT_FLOAT_EQ(climber->directionMultiplier, multiplier[level]);
        }
        EXPECT_EQ(seen, c.levels) << "chosen " << static_cast<int>(c.chosen);
        TearDown();
    }
}

}  // namespace
