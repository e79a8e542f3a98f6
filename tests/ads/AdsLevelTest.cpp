/*
 * Plays a level to a loss or a win, presses the advert button on the resulting panel and checks
 * what the player gets. LoseAfterAGrab and WinWithOneStar bring up the two panels, and
 * WatchAndClose sits through the advert. Rewards are judged by the level's state, the star count,
 * the server log events and the save. The other tests cover a failed load, an advert closed early
 * and a level destroyed while the advert plays.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/Clock.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "support/LevelFixture.h"
#include "ui/PopUp.h"

using Vintrel::GameManager;
using Vintrel::PlayerData;
using Vintrel::PlayerHandController;

namespace {

// Revive and double stars, end to end in a level, with the house network's adverts.
class AdsLevelTest : public TestSupport::LevelFixture {
protected:
    Vintrel::HouseAdNetwork* House() const { return GameManager::i->ads->houseNetwork.Get(); }
    Vintrel::AdsManager* Ads() const { return GameManager::i->ads.Get(); }
    bool LoaderShown() const { return Ads()->adUI->gameObject().activeSelf(); }
    // Counts log records marked as server events with exactly this message; a record without the
    // mark counts as not sent to the server.
    int Events(const std::string& name) const {
        int n = 0;
        for (const Engine::Json& r : TraceOf("log")) n += r.value("server", false) && r.value("message", "") == name;
        return n;
    }
    // Drives the level through grip events instead of real input. One real hold is gripped first,
    // then come the misses that lose the level.
    void LoseAfterAGrab() {
        Engine::GameObject* hold = Engine::Scenes().GetActiveScene()->Find("Hold_b");
        ASSERT_NE(hold, nullptr);
        PlayerHandController::OnGrip.Emit(hold->GetComponent<Engine::Collider2D>(), hold->transform().position().xy(),
                                          true);
        // Three grips on nothing, with 1.2 seconds after each for the level to react, are expected
        // to end in a loss.
        for (int k = 0; k < 3; ++k) {
            PlayerHandController::OnGrip.Emit(nullptr, Engine::Vec2{0, 0}, false);
            Seconds(1.2);
        }
        ASSERT_TRUE(manager->Lost());
        Seconds(0.5);
        ASSERT_TRUE(ObjectActive("/LevelRig/HUD/GameOverPanel/GoHolder/Card/Column/AdBtn"));
    }
    void WinWithOneStar() {
        CollectStarsAndFinish(1);
        Seconds(6);
        ASSERT_TRUE(ObjectActive("/LevelRig/HUD/LevelCompletePanel"));
    }
    /// Waits out the advert until it can be closed, then closes it by its button.
    void WatchAndClose() {
        // Covers the load and the time to the reward, so by the time the button is clicked the
        // reward has been earned.
        Seconds(House()->loadSeconds + House()->rewardAfterSeconds + 0.1);
        ASSERT_TRUE(House()->Presenting());
        Click("AdCloseBtn");
        Seconds(0.4);
    }
};

TEST_F(AdsLevelTest, ContinueWatchesAnAdvertThenRevivesTheClimberWithOneGrip) {
    OpenLevel(8, [](PlayerData&) {});
    LoseAfterAGrab();
    // Kept for comparison only: the revive puts a different climber in the level, so this pointer
    // must not be followed afterwards.
    PlayerHandController* before = Climber();
    Click("AdBtn");
    EXPECT_TRUE(LoaderShown());
    Seconds(House()->loadSeconds + 0.1);
    EXPECT_TRUE(House()->Presenting());
    EXPECT_TRUE(manager->Lost()) << "nothing before the reward";
    WatchAndClose();
    EXPECT_EQ(Events("reward_revive"), 1);
    // The reward event is logged at once, while the revive itself is given this time to finish.
    Seconds(2.5);
    EXPECT_FALSE(manager->Lost());
    EXPECT_EQ(manager->gripCounter, 1);
    EXPECT_NE(Climber(), before);
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(House()->Presenting());
}

TEST_F(AdsLevelTest, DoubleCoinsWatchesAnAdvertThenAddsTheLevelsStarsAgainAndSaves) {
    // Starting from 5, the win makes 6 and the doubling 7: the level's one star is added again,
    // not the whole total.
    OpenLevel(2, [](PlayerData& p) { p.StarsEarned = 5; });
    WinWithOneStar();
    EXPECT_EQ(GameManager::i->data.StarsEarned, 6);
    Click("AdBtn");
    WatchAndClose();
    EXPECT_EQ(GameManager::i->data.StarsEarned, 7);
    EXPECT_EQ(Events("reward_doublecoins"), 1);
    ASSERT_TRUE(Vintrel::PopUp::i->IsShown());
    EXPECT_EQ(Vintrel::PopUp::i->InfoTxt->text, "You have earned 1 stars!");
    PlayerData saved;
    bool ok = false;
    // Reads the save back from storage. ok is set in the success callback alone, so a failed load
    // cannot pass on a default record.
    Vintrel::SaveSystem::LoadData<PlayerData>(
        &saved, "/game_data", "playerData.mm", [&](PlayerData&) { ok = true; }, [] {});
    ASSERT_TRUE(ok);
    EXPECT_EQ(saved.StarsEarned, 7);
}

TEST_F(AdsLevelTest, ANetworkFailureAsksToTryLaterAndGrantsNoRevive) {
    OpenLevel(8, [](PlayerData&) {});
    LoseAfterAGrab();
    // Makes one load fail, so the second try further down works without resetting anything.
    House()->failLoads = 1;
    Click("AdBtn");
    Seconds(House()->loadSeconds + 0.1);
    EXPECT_EQ(Ads()->headerTxt->text, "Please try again later!");
    // The message stays up for a moment; after this wait the loader must be gone and the level
    // still lost.
    Seconds(2.5);
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(manager->Lost());
    EXPECT_EQ(Events("reward_revive"), 0);
    // The game-over panel is usable again: a second try with a working network revives.
    Click("AdBtn");
    WatchAndClose();
    EXPECT_EQ(Events("reward_revive"), 1);
}

TEST_F(AdsLevelTest, ClosingTheAdvertEarlyGivesNoDoubleStars) {
    OpenLevel(2, [](PlayerData& p) { p.StarsEarned = 5; });
    WinWithOneStar();
    Click("AdBtn");
    // Relies on the close button coming before the reward: the wait ends after closeAfterSeconds
    // but short of rewardAfterSeconds.
    Seconds(House()->loadSeconds + House()->closeAfterSeconds + 0.1);
    Click("AdCloseBtn");
    // Runs past the moment the reward would have come, so a late grant would be caught. The stars
    // stay at 5 + 1 = 6.
    Seconds(House()->rewardAfterSeconds);
    EXPECT_EQ(GameManager::i->data.StarsEarned, 6);
    EXPECT_EQ(Events("reward_doublecoins"), 0);
    EXPECT_FALSE(LoaderShown());
}

}  // namespace

namespace {

TEST_F(AdsLevelTest, DoubledStarsEarnedAfterTheLevelIsGoneStillReachTheSave) {
    OpenLevel(2, [](PlayerData& p) { p.StarsEarned = 5; });
    WinWithOneStar();
    Click("AdBtn");
    Seconds(House()->loadSeconds + 0.2);
    ASSERT_TRUE(House()->Presenting());
    // The level goes while the advert still plays (a real SDK may report the reward that late).
    Engine::Destroy(&manager->gameObject());
    // The fixture's pointer would otherwise refer to the destroyed level.
    manager = nullptr;
    // The advert is not closed here: the reward is due while it is still playing, with no level
    // left to receive it.
    Seconds(House()->rewardAfterSeconds + 0.1);
    EXPECT_EQ(GameManager::i->data.StarsEarned, 7) << "credited to the record, not dropped";
    PlayerData saved;
    bool ok = false;
    // Checks the stored record as well, since the count in memory alone would not prove that the
    // late star was saved.
    Vintrel::SaveSystem::LoadData<PlayerData>(
        &saved, "/game_data", "playerData.mm", [&](PlayerData&) { ok = true; }, [] {});
    ASSERT_TRUE(ok);
    EXPECT_EQ(saved.StarsEarned, 7);
}

}  // namespace
