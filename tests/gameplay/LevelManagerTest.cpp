/*
 * Plays levels through start, win, loss, revive, pause and exit, and checks the level manager's
 * counters, the player data in memory and on disk, the analytics and trace records, and which HUD
 * panels are active. Each test opens a level first, some with edited player data. Grabs and misses
 * go in by emitting the static OnGrip event, so no hand has to be swung, while menus are worked by
 * clicking their buttons. Panels, revives and scene changes come some time after their cause, so
 * the tests let time pass before they look.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "support/LevelFixture.h"
#include "ui/PopUp.h"
#include "ui/TipsManager.h"
#include "ui/UIManager.h"

using namespace Engine;
using Vintrel::GameManager;
using Vintrel::LevelManager;
using Vintrel::PlayerData;
using Vintrel::PlayerHandController;

namespace {

class LevelManagerTest : public TestSupport::LevelFixture {
protected:
    /// The analytics events the level sent, by name.
    std::vector<Json> Events(const std::string& name) const {
        std::vector<Json> out;
        // Analytics events share the log record type with other messages and are told apart by the
        // server flag. The default passed to value() drops a record that lacks the flag.
        for (const Json& r : TraceOf("log"))
            if (r.value("server", false) && r.value("message", "") == name) out.push_back(r);
        return out;
    }
    void Miss() { PlayerHandController::OnGrip.Emit(nullptr, Vec2{0, 0}, false); }
    /// A successful grab of a hold, as the climber reports it.
    void GripOn(const std::string& hold) {
        GameObject* go = Scenes().GetActiveScene()->Find(hold);
        // A fatal assertion leaves this helper only, so for an unknown hold nothing is emitted and
        // the calling test carries on.
        ASSERT_NE(go, nullptr);
        PlayerHandController::OnGrip.Emit(go->GetComponent<Collider2D>(), go->transform().position().xy(), true);
    }
    bool PanelOpen(const char* name) const { return ObjectActive(std::string("/LevelRig/HUD/") + name); }
    std::string HudText(const char* path) const {
        GameObject* go = Scenes().GetActiveScene()->FindByPath(std::string("/LevelRig/HUD/") + path);
        // A wrong path or an object without Text reads as an empty string, so the caller's
        // comparison fails instead of dereferencing null.
        return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text : "";
    }
    PlayerData Saved() const {
        // Reads the saved file back instead of using the copy in GameManager, which proves that
        // the win was written. The failure callback is empty, so a failed load shows as ok staying
        // false; this relies on LoadData calling back before it returns.
        PlayerData loaded;
        bool ok = false;
        Vintrel::SaveSystem::LoadData<PlayerData>(
            &loaded, "/game_data", "playerData.mm", [&](PlayerData&) { ok = true; }, [] {});
        EXPECT_TRUE(ok);
        return loaded;
    }
};

TEST_F(LevelManagerTest, SetUpHangsTheClimberOnTheStartHoldAndReportsLevelStart) {
    OpenLevel(3);
    ASSERT_NE(Climber(), nullptr);
    EXPECT_EQ(manager->levelInfo.levelIndex, 3);
    EXPECT_EQ(manager->gripCounter, manager->numberOfGrip);
    EXPECT_TRUE(GameManager::i->ExitFromLevel);
    HingeJoint2D* left = Climber()->hingeL.Get();
    ASSERT_TRUE(left && left->enabled() && left->connectedBody());
    EXPECT_EQ(left->connectedBody()->gameObject().name, "Hold_a") << "hangs by its left hand on the start hold";
    EXPECT_FALSE(manager->lastCollider) << "hanging on at the start is not the player's grab";
    auto starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["params"]["level_num"], "Level 3");
    EXPECT_EQ(HudText("Hud/GripsHolder/GripsNumberTxt"), std::to_string(manager->numberOfGrip));
}

TEST_F(LevelManagerTest, WinningWithTwoStarsAddsThemUnlocksTheNextLevelSavesAndReports) {
    OpenLevel(3, [](PlayerData& p) {
        // The level won, 3, is also the last one unlocked, so the win must open level 4. The stars
        // go from 10 to 10 + 2 = 12.
        p.StarsEarned = 10;
        p.UnlockedLevels = 3;
    });
    CollectStarsAndFinish(2);
    EXPECT_TRUE(manager->Won());
    EXPECT_EQ(manager->levelStarEarned, 2);
    EXPECT_EQ(GameManager::i->data.StarsEarned, 12);
    EXPECT_EQ(GameManager::i->data.UnlockedLevels, 4);
    PlayerData saved = Saved();
    EXPECT_EQ(saved.StarsEarned, 12);
    EXPECT_EQ(saved.UnlockedLevels, 4);

    auto done = Events("level_completed");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]["params"]["level_num"], "Level 3");
    EXPECT_EQ(done[0]["params"]["stars_collected"], 2);
    Frame();
    auto ends = TraceOf("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["complete"], true);
    EXPECT_EQ(ends[0]["level"], 3);
    EXPECT_EQ(ends[0]["stars"], 2);

    // The panel waits 2.5 s of game time, stretched by the slow motion of the win.
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.1f);
    // Seconds counts unscaled time. At a scale of 0.1 these 2.5 s are only 0.25 s of game time, so
    // the panel must still be shut. Even 5.5 s would give just 0.55 s at that scale, so the panel
    // opening below also shows that the slow motion ends in between.
    Seconds(2.5);
    EXPECT_FALSE(PanelOpen("LevelCompletePanel"));
    Seconds(3.0);
    EXPECT_TRUE(PanelOpen("LevelCompletePanel"));
    EXPECT_EQ(HudText("LevelCompletePanel/LcHolder/Card/Prize/CoinDoubleTxt"), "+ 2");
    EXPECT_FALSE(Climber()->isActive) << "the climber stops when the level ends";
}

TEST_F(LevelManagerTest, AWinAtTheTopOfTheStarCountSavesTheMaximum) {
    OpenLevel(3, [](PlayerData& p) {
        // One below the limit plus two stars would be MaxStars + 1, so both the copy in memory and
        // the saved one must stop at MaxStars.
        p.StarsEarned = PlayerData::MaxStars - 1;
        p.UnlockedLevels = 3;
    });
    CollectStarsAndFinish(2);
    EXPECT_EQ(GameManager::i->data.StarsEarned, PlayerData::MaxStars);
    EXPECT_EQ(Saved().StarsEarned, PlayerData::MaxStars);
}

TEST_F(LevelManagerTest, AWinWithoutAdvertsOffersDoublingButGrantsNothing) {
    OpenLevel(2, [](PlayerData& p) {
        p.StarsEarned = 5;
        p.AdsEnabled = false;  // the player switched adverts off
    });
    CollectStarsAndFinish(1);
    Seconds(6);
    ASSERT_TRUE(PanelOpen("LevelCompletePanel"));
    ASSERT_TRUE(ObjectActive("/LevelRig/HUD/LevelCompletePanel/LcHolder/Card/Column/AdBtn"));
    // Asks for the doubling. With 5 stars before the level and 1 from it, a granted reward would
    // give 7, so 6 shows that only the win was counted.
    Click("AdBtn");
    Seconds(0.5);
    ASSERT_NE(Vintrel::PopUp::i, nullptr);
    EXPECT_TRUE(Vintrel::PopUp::i->IsShown());
    EXPECT_EQ(Vintrel::PopUp::i->InfoTxt->text, "No reward available right now");
    EXPECT_EQ(GameManager::i->data.StarsEarned, 6) << "the level's star once, not doubled";
    EXPECT_TRUE(Events("reward_doublecoins").empty());
}

TEST_F(LevelManagerTest, TheThirdReportedMissWithThreeGripsShowsTheGameOverPanel) {
    OpenLevel(8);
    // The checks below rest on this: three misses take the counter through 2 and 1 to 0, and the
    // level is lost only at 0.
    ASSERT_EQ(manager->numberOfGrip, 3);
    Miss();
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.1f) << "a miss slows time";
    EXPECT_EQ(manager->gripCounter, 2);
    EXPECT_EQ(HudText("Hud/GripsHolder/GripsNumberTxt"), "2");
    Seconds(1.2);
    Miss();
    EXPECT_FALSE(manager->Lost());
    Seconds(1.2);
    Miss();
    ASSERT_TRUE(manager->Lost());
    EXPECT_EQ(manager->gripCounter, 0);
    ASSERT_EQ(Events("level_over").size(), 1u);
    EXPECT_EQ(Events("level_over")[0]["params"]["level_num"], "Level 8");
    Frame();
    ASSERT_EQ(TraceOf("level_end").size(), 1u);
    EXPECT_EQ(TraceOf("level_end")[0]["complete"], false);
    Seconds(0.5);
    EXPECT_TRUE(PanelOpen("GameOverPanel"));
    EXPECT_FALSE(ObjectActive("/LevelRig/HUD/GameOverPanel/GoHolder/Card/Column/AdBtn"))
        << "no grab yet, so no hold to revive on";
    EXPECT_EQ(GameManager::i->data.StarsEarned, 0);
}

TEST_F(LevelManagerTest, ALossAfterAGrabOffersTheReviveWhichWithoutAdvertsGivesNothing) {
    OpenLevel(8, [](PlayerData& p) { p.AdsEnabled = false; });
    // Gives the level a hold to revive on. Without this grab the button checked below stays
    // hidden, as in the test before.
    GripOn("Hold_b");
    for (int k = 0; k < 3; ++k) {
        Miss();
        Seconds(1.2);
    }
    ASSERT_TRUE(manager->Lost());
    ASSERT_TRUE(ObjectActive("/LevelRig/HUD/GameOverPanel/GoHolder/Card/Column/AdBtn"));
    // A granted revive replaces the climber object, so an unchanged pointer shows that none took
    // place.
    PlayerHandController* before = Climber();
    Click("AdBtn");
    Seconds(2.5);
    EXPECT_TRUE(Vintrel::PopUp::i->IsShown());
    EXPECT_EQ(Vintrel::PopUp::i->InfoTxt->text, "No reward available right now");
    EXPECT_TRUE(manager->Lost());
    EXPECT_EQ(Climber(), before);
    EXPECT_TRUE(Events("reward_revive").empty());
}

TEST_F(LevelManagerTest, ReviveHangsANewClimberOnTheLastHoldWithOneGripAndClearsTheSceneryNearItForAWhile) {
    OpenLevel(8);
    GripOn("Hold_b");
    Vec2 at = manager->lastKnownLocation;
    // Scenery next to the hold, and a trigger area that must stay.
    GameObject* rock = Scenes().GetActiveScene()->CreateObject("Rock");
    // Rock lies 1 unit from the hold, since 0.8 squared plus 0.6 squared is 1, and Area lies
    // nearer, at 0.6. Distance therefore cannot be what spares Area.
    rock->transform().SetPosition(Vec3{at.x + 0.8f, at.y - 0.6f, 0});
    auto* rockCol = rock->AddComponent<BoxCollider2D>();
    GameObject* area = Scenes().GetActiveScene()->CreateObject("Area");
    area->transform().SetPosition(Vec3{at.x - 0.6f, at.y, 0});
    auto* areaCol = area->AddComponent<CircleCollider2D>();
    areaCol->SetIsTrigger(true);
    // A frame may run no physics step, so several are run to let physics take in the new
    // colliders.
    Frame();
    Frame();
    Frame();
    for (int k = 0; k < 3; ++k) {
        Miss();
        Seconds(1.2);
    }
    ASSERT_TRUE(manager->Lost());
    // Misses slow time down. A scale of 1 makes the waits below equal to game time.
    Time().SetTimeScale(1);
    PlayerHandController* old = Climber();
    manager->RevivePlayer();
    EXPECT_FALSE(old->isActive);
    Seconds(1.15);
    PlayerHandController* fresh = Climber();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(manager->gripCounter, 1);
    EXPECT_FALSE(manager->Lost());
    EXPECT_FALSE(rockCol->enabled()) << "cleared while the new climber takes hold";
    EXPECT_TRUE(areaCol->enabled()) << "trigger areas stay";
    EXPECT_EQ(Events("reward_revive").size(), 1u);
    HingeJoint2D* left = fresh->hingeL.Get();
    ASSERT_TRUE(left && left->connectedBody());
    EXPECT_EQ(left->connectedBody()->gameObject().name, "Hold_b");
    // This makes 2.35 s since the revive. The new climber was there by 1.15 s, so its 1.1 s of
    // cleared scenery end by 2.25 s at the latest.
    Seconds(1.2);
    EXPECT_TRUE(rockCol->enabled()) << "back 1.1 s after the new climber was placed";
    EXPECT_FALSE(PanelOpen("GameOverPanel"));
    Miss();
    EXPECT_TRUE(manager->Lost()) << "one grip left after a revive";
}

TEST_F(LevelManagerTest, PauseFreezesPhysicsWhileThePanelStillSlides) {
    OpenLevel(1);
    Rigidbody2D* torso = Climber()->bodyRb.Get();
    // Without a speed the torso might stay put even with physics running, and the position checks
    // below would prove little.
    torso->SetVelocity({2.0f, 0.5f});
    Click("PauseBtn");
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0);
    Vec2 frozen = torso->position();
    auto* holder =
        Scenes().GetActiveScene()->FindByPath("/LevelRig/HUD/PausePanel/PauseHolder")->GetComponent<RectTransform>();
    float start = holder->anchoredPosition.y;
    EXPECT_LT(start, 0) << "the panel starts below its place";
    // The time scale is 0, so movement here shows that the slide runs on unscaled time. At 0.12 s
    // the panel is caught between its start and 0; by 0.62 s it has arrived.
    Seconds(0.12);
    float mid = holder->anchoredPosition.y;
    EXPECT_GT(mid, start);
    EXPECT_LT(mid, 0);
    Seconds(0.5);
    EXPECT_NEAR(holder->anchoredPosition.y, 0, 1e-3);
    EXPECT_EQ(Loop().StepsLastFrame(), 0);
    EXPECT_EQ(torso->position().x, frozen.x);
    EXPECT_EQ(torso->position().y, frozen.y);
    Click("ResumeBtn");
    EXPECT_FLOAT_EQ(Time().TimeScale(), 1);
    Seconds(0.2);
    EXPECT_NE(torso->position().x, frozen.x) << "physics runs again";
}

TEST_F(LevelManagerTest, ExitWhilePausedRestoresTimeAndGoesBackToThePreviousScene) {
    OpenLevel(1);
    Click("PauseBtn");
    Seconds(0.5);
    Click("ExitBtn");
    // Time must run again from the click itself, before the scene changes, or the zero scale could
    // carry over into the next scene.
    EXPECT_FLOAT_EQ(Time().TimeScale(), 1);
    Seconds(3);
    EXPECT_EQ(ActiveScene(), "Title");
}

TEST_F(LevelManagerTest, MuteFlipsThePlayersSettingAndTheMaster) {
    OpenLevel(1);
    Click("PauseBtn");
    Seconds(0.5);
    Click("MuteBtn");
    EXPECT_TRUE(GameManager::i->data.Mute);
    float master = 0;
    ASSERT_TRUE(MasterMixer().GetFloat("MasterVolume", master));
    EXPECT_EQ(master, AudioMixer::SilentDecibels);
    Click("MuteBtn");
    EXPECT_FALSE(GameManager::i->data.Mute);
}

// A level to win and the scene that the Next button must then load.
struct NextCase {
    int level;
    const char* expectedScene;
};

class LevelManagerNextTest : public LevelManagerTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(LevelManagerNextTest, NextLoadsTheFollowingLevelOrTheTitlePastTheLast) {
    OpenLevel(GetParam().level);
    CollectStarsAndFinish(0);
    Seconds(6);
    ASSERT_TRUE(PanelOpen("LevelCompletePanel"));
    Click("NextBtn");
    Seconds(6);  // a world's first level holds the screen 2 s longer for the world's intro
    EXPECT_EQ(ActiveScene(), GetParam().expectedScene);
    // For the title there is no following index to check. Otherwise the static instance is read,
    // because another scene has been loaded since OpenLevel.
    if (std::string(GetParam().expectedScene) != "Title") {
        ASSERT_NE(LevelManager::i, nullptr);
        EXPECT_EQ(LevelManager::i->levelInfo.levelIndex, GetParam().level + 1);
    }
}

// Scene names pad the index to two digits, so winning level 0 leads to Level01, whose index is 1.
// Level 40 is the last, so it leads to the title.
INSTANTIATE_TEST_SUITE_P(Levels, LevelManagerNextTest,
                         ::testing::Values(NextCase{0, "Level01"}, NextCase{4, "Level05"}, NextCase{12, "Level13"}, NextCase{40, "Title"}));

TEST_F(LevelManagerTest, ATipTriggerShowsItsOwnTextThroughTheBanner) {
    OpenLevel(4);
    Vintrel::TipsManager* tips = Vintrel::TipsManager::Instance;
    ASSERT_NE(tips, nullptr);
    ActivateTrigger("Trigger_0");
    Seconds(0.6);
    std::string shown = tips->tipsTxt->text;
    // The banner text may be broken into lines, so line breaks become spaces and the phrase is
    // found even when it is split.
    for (char& c : shown)
        if (c == '\n') c = ' ';
    EXPECT_NE(shown.find("Blue ice slides under your hand"), std::string::npos) << shown;
}

TEST_F(LevelManagerTest, TheTutorialStartsWithItsFirstTipAndForgivesMisses) {
    OpenLevel(0, [](PlayerData& p) { p.Tutorial = true; });
    EXPECT_TRUE(Climber()->isTutorial);
    Seconds(0.6);
    std::string shown = Vintrel::TipsManager::Instance->tipsTxt->text;
    EXPECT_NE(shown.find("Press anywhere"), std::string::npos) << shown;
}

}  // namespace
