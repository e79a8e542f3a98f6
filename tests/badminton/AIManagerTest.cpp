// The computer opponent on a bare climber built in code: its outfit, its steering vector, the
// start of its drag and the level it rolls at each hit of its racket.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "badminton/AIManager.h"
#include "badminton/BallManager.h"
#include "badminton/ShuttleFlight.h"
#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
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
    // Builds only the parts the opponent uses. Its object is switched off before the component is
    // added, so the fields can be filled in before it starts; Begin then switches it on. Tests
    // that need other settings have to change them between the two.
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
        // One frame lets the newly active opponent start, so that what it sets up at its start is
        // there when Begin returns.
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
    // The types first appear as shirt, hat, shoes and hold three, two and one items. The outfit
    // must therefore have three entries in that order, although shirts and hats turn up again
    // later in the table.
    std::vector<WardrobeItem> table = {Item(0, WardrobeType::shirt), Item(1, WardrobeType::hat),
                                       Item(2, WardrobeType::shirt), Item(3, WardrobeType::shoes),
                                       Item(4, WardrobeType::hat),   Item(5, WardrobeType::shirt)};
    std::set<int> seen;
    // A single round shows just one item of each type, so the picks are gathered over 60 rounds.
    // With even odds, a given shirt would be missed in all of them with a chance of (2/3)^60,
    // which is practically nil.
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
    // Stops just short of the one-second mark, and the 0.1 s step further down crosses it; the two
    // checks together pin the start of the drag to that gap.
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
    // The steering point is (1, -4), since the target's own height of 10 is ignored. The body at
    // (4, 0) is then (3, 4) away, a length of 5, so the unit vector is (0.6, 0.8) and the
    // multiplier of 2 makes it (1.2, 1.6).
    target->SetPosition(Engine::Vec3{1, 10, 0});  // only x counts; y is groundedY
    body->SetPosition(Engine::Vec3{4, 0, 0});     // 3 right of and 4 above (1, -4)
    StepFrames(3);
    Engine::Vec3 d = input->GetNormalizedDirection();
    EXPECT_NEAR(d.x, 0.6f * 2, 1e-4f);
    EXPECT_NEAR(d.y, 0.8f * 2, 1e-4f);
    EXPECT_NEAR(d.z, 0, 1e-6f);

    // The offset now has no length and so no direction; the result has to be exactly zero, not a
    // division by zero.
    body->SetPosition(Engine::Vec3{1, ai->groundedY, 0});
    StepFrames(3);
    EXPECT_EQ(input->GetNormalizedDirection(), (Engine::Vec3{0, 0, 0})) << "on the steering point: no drag";
}

TEST_F(AIManagerTest, EachRacketHitRollsALevelNeverBelowTheChosenDifficulty) {
    struct Case {
        Difficulty chosen;
        std::set<int> levels;
    } cases[] = {{Difficulty::Easy, {0, 1, 2}}, {Difficulty::Medium, {1, 2}}, {Difficulty::Hard, {2}}};
    // Both tables are indexed by the rolled level. A roll of 1, for example, must leave groundedY
    // at -3 and the climber's multiplier at 20.
    const float groundedY[] = {-2, -3, -4};
    const float multiplier[] = {18, 20, 22};
    for (const Case& c : cases) {
        // Builds a new scene for each difficulty, so groundedY is back at -4 and the climber's
        // multiplier at 12, untouched by the hits of the previous case.
        SetUp();
        Begin(c.chosen);
        EXPECT_FLOAT_EQ(ai->groundedY, -4) << "the configured value until the first hit";
        EXPECT_FLOAT_EQ(climber->directionMultiplier, 12) << "the climber's own until the first hit";
        std::set<int> seen;
        // Many hits are needed because the level is random: the set must end up holding every
        // level the difficulty allows, not only avoid the lower ones.
        for (int hit = 0; hit < 90; ++hit) {
            racket->OnBallHit.Emit();
            int level = ai->CurrentLevel();
            seen.insert(level);
            // Ends the test on a negative level before it is used as an index into the tables.
            ASSERT_GE(level, 0);
            EXPECT_FLOAT_EQ(ai->groundedY, groundedY[level]);
            EXPECT_FLOAT_EQ(climber->directionMultiplier, multiplier[level]);
        }
        // Comparing whole sets checks both sides: Medium fails if a 0 is ever rolled, and also if
        // 2 never is.
        EXPECT_EQ(seen, c.levels) << "chosen " << static_cast<int>(c.chosen);
        TearDown();
    }
}

}  // namespace

namespace {

/// The computer reading a shuttle the player has just hit: it holds its point for its reaction
/// delay, then steers to where the flight comes down to its hitting height, off by no more than
/// its aim error; a harder level reacts sooner and misreads less.
class AIReadingTest : public AIManagerTest {
protected:
    // Sets up one lob from the player's side. The shuttle and both rackets are wired before Begin,
    // because the opponent is started there.
    void Shot(Difficulty difficulty) {
        Engine::GameObject* go = scene->CreateObject("Shuttle");
        auto* rb = go->AddComponent<Engine::Rigidbody2D>();
        rb->SetGravityScale(0.55f);
        rb->SetLinearDrag(0.45f);
        go->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.15f);
        shuttle = go->AddComponent<Vintrel::BallManager>();
        shuttle->rb = rb;
        opponent = scene->CreateObject("PlayerRacket")->AddComponent<Vintrel::RacketHandler>();
        ai->shuttle = shuttle;
        ai->opponentRacket = opponent;
        ai->hitHeight = -4.9f;
        ai->readyX = 5.5f;
        go->transform().SetPosition({-3, -4.8f, 0});
        Begin(difficulty);
        // Set after the frame that Begin steps, so that frame does not use up part of the shot,
        // and before the hit is announced, so whoever handles the event finds the shuttle already
        // at its new speed.
        rb->SetVelocity({5, 9});
        opponent->OnBallHit.Emit();
    }
    /// Physics steps until the steering point leaves the ready spot; -1 if it never does.
    int StepsToReact() {
        for (int k = 0; k < 200; ++k) {
            // Each frame lasts exactly one physics step, so the loop counter is a count of physics
            // steps and can be turned into seconds by the caller.
            Engine::Loop().Frame(Engine::Time().PhysicsStep());
            // The count includes the step just taken: a move seen in the first pass returns 1.
            // Small rounding differences up to 0.001 do not count as a move.
            if (std::fabs(ai->SteeringPoint().x - ai->readyX) > 1e-3f) return k + 1;
        }
        return -1;
    }
    Vintrel::BallManager* shuttle = nullptr;
    Vintrel::RacketHandler* opponent = nullptr;
    float landing = 0;
};

TEST_F(AIReadingTest, ItReactsAfterItsDelayAndSteersToTheReadLandingWithinItsAimError) {
    int easySteps = 0, hardSteps = 0;
    for (Difficulty d : {Difficulty::Easy, Difficulty::Hard}) {
        SCOPED_TRACE(static_cast<int>(d));
        // Each difficulty gets its own scene and shuttle, so the second reading does not start
        // from where the first one left the steering point.
        SetUp();
        Shot(d);
        const Vintrel::AISkill& skill = ai->Skill();
        int steps = StepsToReact();
        // StepsToReact gives -1 when the opponent never moves, which is caught here before the
        // steps are turned into a time.
        ASSERT_GT(steps, 0) << "it moves for the shot";
        float step = Engine::Time().PhysicsStep();
        // The delay can end between two physics steps, and the move is only seen after a whole
        // one, so two steps of slack are allowed either way.
        EXPECT_NEAR(steps * step, skill.reactionDelay, 2 * step + 1e-3f);
        // Where the flight comes down now, read as the computer reads it.
        landing = Vintrel::ShuttleFlight::Descending(Vintrel::ShuttleState::Of(*shuttle->rb), ai->hitHeight,
                                                    Engine::PhysicsWorld::Get().Gravity(), step)
                      .point.x;
        EXPECT_GT(landing, 2) << "the lob comes down in the computer's half";
        EXPECT_LT(landing, ai->maxX);
        // The landing is worked out again from the shuttle's state after the reaction, which may
        // differ slightly from the opponent's own reading; the extra 0.05 covers that, on top of
        // the skill's aim error.
        EXPECT_LE(std::fabs(ai->SteeringPoint().x - landing), skill.aimError + 0.05f);
        (d == Difficulty::Easy ? easySteps : hardSteps) = steps;
    }
    EXPECT_LT(hardSteps, easySteps) << "Hard reacts sooner";
    EXPECT_LT(ai->hardSkill.aimError, ai->easySkill.aimError);
}

}  // namespace
