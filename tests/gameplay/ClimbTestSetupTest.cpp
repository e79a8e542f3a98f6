/*
 * Checks the climb test scene from the command line inwards: the dress option is parsed, the scene
 * dresses its climber from such a code, and the climber then hangs on its start hold and picks up
 * a star. The parsing test needs no running app, while the others load the scene through
 * ClimbFixture and step it. Those read the fixture's climber only after loading, since the load is
 * what provides the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/App.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/ClimbTestSetup.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/Trigger.h"
#include "shop/WardrobeHandler.h"
#include "support/ClimbFixture.h"

using namespace TestSupport;

namespace {

TEST(DressOption, TheCommandLineTakesADressCodeForTheGame) {
    const char* argv[] = {"cragline", "--scene", "ClimbTest", "--dress", "0,7,12"};
    std::string error;
    auto o = Engine::ParseCommandLine(5, argv, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "ClimbTest");
    // The option is stored under its name without the dashes, and its value is kept as unparsed
    // text.
    EXPECT_EQ(o->gameOptions.at("dress"), "0,7,12");
    EXPECT_NE(Engine::UsageText().find("--dress"), std::string::npos);

    // An option in last place has no value to take, so parsing fails and the error names the
    // option.
    const char* missing[] = {"cragline", "--dress"};
    EXPECT_FALSE(Engine::ParseCommandLine(2, missing, &error));
    EXPECT_NE(error.find("--dress"), std::string::npos);
    const char* unknown[] = {"cragline", "--undress", "1"};
    EXPECT_FALSE(Engine::ParseCommandLine(3, unknown, &error));
    EXPECT_EQ(Engine::GameOption("dress"), "");  // no app is running
}

class ClimbTestSetupTest : public ClimbFixture {};

TEST_F(ClimbTestSetupTest, TheSceneDressesItsClimberWithItsDressCode) {
    LoadClimbScene(false, "0,7,12");
    Frames(10);
    const auto& worn = climber->wardrobeHandler->wardrobeCollection;
    // The three numbers of the code land in three different slots: 0 on the hat, 7 on the hair and
    // 12 on the shirt.
    ASSERT_EQ(worn.size(), 3u);
    EXPECT_EQ(worn.at(Vintrel::WardrobeType::hat).wardrobeItem.itemID, 0);
    EXPECT_EQ(worn.at(Vintrel::WardrobeType::hair).wardrobeItem.itemID, 7);
    EXPECT_EQ(worn.at(Vintrel::WardrobeType::shirt).wardrobeItem.itemID, 12);
}

TEST_F(ClimbTestSetupTest, TheClimberHangsByItsLeftHandOnTheStartHold) {
    LoadClimbScene();
    Seconds(1.0f);
    // Passing false to the hand helpers selects the left hand.
    EXPECT_EQ(HeldBy(false), "Hold01");
    EXPECT_LT((HandPoint(false) - HoldPosition("Hold01")).Length(), 0.3f);
    EXPECT_FALSE(climber->isFreeFalling);
    EXPECT_GT(climber->bodyRb->position().y, -4.0f);  // hanging, not lying on the ground
}

}  // namespace

namespace {

TEST_F(ClimbTestSetupTest, TheClimbersBodyPicksUpTheStar) {
    LoadClimbScene();
    Seconds(1.0f);
    int stars = 0;
    auto c = Vintrel::Trigger::OnTriggerActive.Subscribe([&](Vintrel::TriggerType t, std::string) {
        if (t == Vintrel::TriggerType::star) ++stars;
    });
    // The star is moved onto the body, so the pickup does not depend on playing a swing.
    PlaceHold("Star01", climber->bodyRb->position());
    Seconds(0.2f);
    EXPECT_EQ(stars, 1);
    auto* star = Engine::Scenes().GetActiveScene()->Find("Star01");
    // A collected star is hidden through its sprite; the object can still be found in the scene.
    EXPECT_FALSE(star->GetComponent<Engine::SpriteRenderer>()->enabled());
    Seconds(0.5f);
    EXPECT_EQ(stars, 1);  // once picked up it is gone
}

}  // namespace
