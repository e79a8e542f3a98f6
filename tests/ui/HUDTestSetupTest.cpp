/*
 * Loads the HUD's test scene, checks the values it starts with, then sends keys and reads the
 * texts and panels that result. The single test is one running sequence in which grips and stars
 * carry over from step to step, so moving or removing a key changes the numbers expected after it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "ui/HUDTestSetup.h"
#include "ui/TipsManager.h"
#include "ui/UIManager.h"

using namespace Engine;
using Vintrel::TipsManager;
using Vintrel::UIManager;

namespace {

class HUDTestSetupTest : public TestSupport::EngineTest {
protected:
    // Runs one frame with the key down. The checks after M and T follow with no further frame, so
    // those keys must take effect within it.
    void Key(const char* name) {
        Input::NewFrame();
        Input::KeyDown(name);
        Loop().Frame(1.0f / 120);
        Input::KeyUp(name);
        Input::NewFrame();  // the key counts in one frame only
    }
};

TEST_F(HUDTestSetupTest, TheTestSceneSetsTheHudUpAndOpensItsScreensOnKeys) {
    ASSERT_TRUE(Scenes().LoadScene("HUDTest"));
    StepFrames(2);
    GameObject* hud = Scenes().GetActiveScene()->FindByPath("/HUD");
    ASSERT_NE(hud, nullptr);
    auto* ui = hud->GetComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->gripsNumberTxt->text, "5");
    EXPECT_EQ(ui->starTxt->text, "125");
    EXPECT_EQ(ui->pauseLevelTxt->text, "Level 3");

    Key("M");
    EXPECT_EQ(ui->gripsNumberTxt->text, "4");
    Key("T");
    ASSERT_NE(TipsManager::Instance, nullptr);
    EXPECT_TRUE(TipsManager::Instance->tipsCanvasGroup->gameObject().activeSelf());
    Key("G");
    StepSeconds(0.4);
    EXPECT_TRUE(ui->goHolderGrp->gameObject().activeSelf());
    EXPECT_TRUE(ui->goAdBtn->gameObject().activeSelf());
    ui->goAdBtn->Press();  // the stand-in revives
    StepSeconds(0.4);
    EXPECT_FALSE(ui->goHolderGrp->gameObject().activeSelf());
    // The grip count had gone from 5 to 4 with M; after the revive the text must read 1.
    EXPECT_EQ(ui->gripsNumberTxt->text, "1");
    Key("L");
    StepSeconds(0.8);  // the panel arrives and counts its stars up
    EXPECT_EQ(ui->coinDoubleTxt->text, "+ 3");
    // The 125 stars from the start plus the 3 just won.
    EXPECT_EQ(ui->lcCoinTxt->text, "128");
    EXPECT_TRUE(ui->lcAdBtn->gameObject().activeSelf());
}

}  // namespace
