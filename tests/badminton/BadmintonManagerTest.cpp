// The badminton match in the real scene, reached from level select as a player reaches it:
// set-up, the first serve, scoring on either half, the end of the game and its panels, stars,
// emoji reactions, the HUD's buttons and the computer's difficulty.
#include <gtest/gtest.h>

#include <set>

#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "badminton/EmojiReactor.h"
#include "badminton/RacketHandler.h"
#include "core/GameManager.h"
#include "core/StaticFunctions.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/CollisionSignal.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/StarHandler.h"
#include "support/BadmintonGame.h"
#include "support/UIBuilder.h"
#include "ui/UIManager.h"

using Vintrel::BadmintonManager;
using Vintrel::Difficulty;
using Vintrel::GameManager;

namespace {

// Plays the match scene through clicks, drags and dropped shuttles, and checks it by object paths,
// texts, the manager's state, saved data and trace records. OpenMatch comes first in every test,
// because manager, ball and ai are used right after it. Rallies are mostly forced with
// DropShuttleAt, where a positive x is the computer's half and a negative x the player's. Tests
// that need a fresh match for each case call SetUp and TearDown themselves inside their loop.
class BadmintonManagerTest : public TestSupport::BadmintonGame {
protected:
    // A missing object and a hidden one both give false. Where the object must not exist at all,
    // as with the grip counter, the test looks the path up itself and expects nullptr.
    bool Shown(const std::string& path) const {
        Engine::GameObject* go = Engine::Scenes().GetActiveScene()->FindByPath(path);
        return go && go->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        Engine::GameObject* go = Engine::Scenes().GetActiveScene()->FindByPath(path);
        return go && go->GetComponent<Engine::Text>() ? go->GetComponent<Engine::Text>()->text : "<none>";
    }
    // The path must exist: the result of the lookup is dereferenced unchecked.
    Engine::Vec3 At(const std::string& path) const {
        return Engine::Scenes().GetActiveScene()->FindByPath(path)->transform().position();
    }
    /// Plays the match up to `player`–`ai` and lets the next rally land on one half.
    void LastRally(bool playerWins) {
        // Both sides are put one point short of the win, 4-4 in a game to 5, so whichever half the
        // shuttle lands on decides the match.
        manager->playerScore = manager->pointToWin - 1;
        manager->aiScore = manager->pointToWin - 1;
        // A failed ASSERT here leaves only this helper, not the calling test, which carries on to
        // its own checks.
        ASSERT_TRUE(DropShuttleAt(playerWins ? 8.4f : -8.4f));
    }
    Vintrel::PlayerHandController* Climber(const char* name) const {
        return Find(name)->GetComponent<Vintrel::PlayerHandController>();
    }
};

TEST_F(BadmintonManagerTest, SetUpParksTheShuttleOnTheComputersSpotAndWaitsForStart) {
    OpenMatch(Difficulty::Easy);
    EXPECT_GT(Engine::Screen::Width(), Engine::Screen::Height()) << "the match is played in landscape";
    EXPECT_TRUE(GameManager::i->ExitFromLevel);
    EXPECT_TRUE(ball->IsParked());
    EXPECT_EQ(ball->transform().position(), At("/AIServePosition"));
    EXPECT_TRUE(Shown("/GameCanvas/StartBtn"));
    EXPECT_TRUE(Shown("/GameCanvas/HowToPlay")) << "\"TennisTut\" defaults to 1";
    EXPECT_EQ(TextAt("/GameCanvas/Score/PlayerScoreTxt"), "0");
    EXPECT_EQ(TextAt("/GameCanvas/Score/AIScoreTxt"), "0");
    // The match's HUD: no level lines and no grip counter, the star total.
    EXPECT_FALSE(Shown("/HUD/PausePanel/PauseHolder/Card/LevelTxt"));
    EXPECT_EQ(Engine::Scenes().GetActiveScene()->FindByPath("/HUD/Hud/GripsHolder"), nullptr);
    EXPECT_TRUE(Shown("/HUD/Hud/StarsHolder"));
    // The left star spot sits 2 units inside the screen's left edge.
    Engine::Vec3 corner =
        Vintrel::StaticFunctions::GetScreenCornerPositions(*Engine::Camera::main(), Vintrel::Positions::topLeft);
    EXPECT_NEAR(At("/StarLeftPosition").x, corner.x + 2, 1e-4f);
    // The view is 10 units high, so at 960 by 540 half its width is 5 * 960 / 540, about 8.89, and
    // the corner lies near x = -8.89. In portrait it would be only about 2.8 from the middle.
    EXPECT_LT(corner.x, -8.5f) << "a landscape view is wide";
    Vintrel::PlayerHandController* player = manager->player.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isActive);
    EXPECT_TRUE(player->isTutorial) << "the player's misses are never reported here";
    // Nothing moves before Start.
    Seconds(2);
    EXPECT_TRUE(ball->IsParked());
    EXPECT_TRUE(TraceOf("point").empty());
}

TEST_F(BadmintonManagerTest, StartHidesTheHelpServesTheComputersShuttleAndTheHelpIsNotShownAgain) {
    OpenMatch(Difficulty::Easy);
    ASSERT_TRUE(Click("StartBtn"));
    EXPECT_FALSE(Shown("/GameCanvas/HowToPlay"));
    EXPECT_FALSE(Shown("/GameCanvas/StartBtn"));
    // The default of 1 makes this fail if Start did not write the pref at all.
    EXPECT_EQ(Engine::Prefs::GetInt(BadmintonManager::TutorialPref, 1), 0);
    EXPECT_FALSE(ball->IsParked()) << "the first serve is the computer's, at once";
    auto serves = TraceOf("serve");
    ASSERT_EQ(serves.size(), 1u);
    EXPECT_EQ(serves[0]["side"], "ai");

    // The scene is opened again with the pref now at 0: that hides the help, while Start must
    // still be offered.
    ReopenMatch();
    EXPECT_FALSE(Shown("/GameCanvas/HowToPlay"));
    EXPECT_TRUE(Shown("/GameCanvas/StartBtn"));
}

TEST_F(BadmintonManagerTest, AHeldDragLiftsThePlayersRacketTowardsTheFinger) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Engine::Transform* head = Find("PlayerClimber")->transform().Find("Racket/Head");
    ASSERT_NE(head, nullptr);
    Seconds(1);
    float rest = head->position().y;
    Engine::Camera* cam = Engine::Camera::main();
    // Both ends of the drag are given in world units and converted, so the drag covers the same 3
    // units right and 3 up at any screen size.
    Engine::Vec2 press = cam->WorldToScreenPoint(Engine::Vec2{-6, -5});
    Engine::Vec2 finger = cam->WorldToScreenPoint(Engine::Vec2{-3, -2});
    TestSupport::Pointer::Press(press);
    // The finger travels in 30 equal steps: k = 1 is a thirtieth of the way and k = 30 lands
    // exactly on `finger`.
    for (int k = 1; k <= 30; ++k) TestSupport::Pointer::MoveTo(press + (finger - press) * (k / 30.0f));
    // The finger now rests where it is while the arm, moved by physics, has time to swing up and
    // settle.
    for (int k = 0; k < 90; ++k) TestSupport::Pointer::Frame();
    EXPECT_TRUE(manager->player->isDragging);
    float held = head->position().y;
    EXPECT_GT(held, rest + 1) << "the racket swings up towards the finger";
    TestSupport::Pointer::Release(finger);
    Seconds(1.5);
    EXPECT_FALSE(manager->player->isDragging);
    // Measured from the held height and not from `rest`, so the arm need not settle exactly where
    // it began.
    EXPECT_LT(head->position().y, held - 0.5f) << "released, the arm drops";
}

TEST_F(BadmintonManagerTest, ARallyGoesToTheOtherSideOfWhereTheShuttleLandsAndTheLoserServesNext) {
    struct Case {
        float x;
        bool playerPoint;
        // The side that lost the rally serves: a landing at -8.4 is in the player's half, so the
        // computer scores and the shuttle is parked on the player's spot.
        const char* nextServe;
    } cases[] = {{-8.4f, false, "/PlayerServePosition"}, {8.4f, true, "/AIServePosition"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Each case gets its own game. gtest has already called SetUp once before the body and
        // calls TearDown once more after it, so both must stand being run twice in a row.
        SetUp();
        OpenMatch(Difficulty::Hard, nullptr, true);
        ASSERT_TRUE(DropShuttleAt(c.x));
        auto point = TraceOf("point").back();
        EXPECT_EQ(point["winner"], c.playerPoint ? "player" : "ai");
        EXPECT_EQ(manager->playerScore, c.playerPoint ? 1 : 0);
        EXPECT_EQ(manager->aiScore, c.playerPoint ? 0 : 1);
        EXPECT_EQ(TextAt("/GameCanvas/Score/PlayerScoreTxt"), c.playerPoint ? "1" : "0");
        EXPECT_EQ(TextAt("/GameCanvas/Score/AIScoreTxt"), c.playerPoint ? "0" : "1");
        EXPECT_TRUE(ball->IsParked());
        EXPECT_EQ(ball->transform().position(), At(c.nextServe));
        // The two waits bracket the delay: still parked at 0.9 seconds, served by 1.1. A change of
        // serveDelay outside that range needs new numbers here.
        Seconds(0.9);
        EXPECT_TRUE(ball->IsParked()) << "the next serve waits serveDelay";
        Seconds(0.2);
        EXPECT_FALSE(ball->IsParked());
        TearDown();
    }
}

TEST_F(BadmintonManagerTest, AShuttleLandingExactlyOnTheNetLineIsThePlayersPoint) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Engine::GameObject* marker = Engine::Scenes().GetActiveScene()->CreateObject("Landing");
    marker->transform().SetPosition(Engine::Vec3{0, FloorY, 0});
    // The landing is reported straight to the manager, since a falling shuttle could not be relied
    // on to touch down at exactly x = 0. It fixes the edge of the rule: zero counts with the
    // computer's half.
    manager->Ball_OnGroundTouch(&marker->transform());
    EXPECT_EQ(manager->playerScore, 1);
    EXPECT_EQ(manager->aiScore, 0);
    EXPECT_EQ(TraceOf("point").back()["winner"], "player");
}

TEST_F(BadmintonManagerTest, AtFourAllTheNextPointEndsTheGameAndThePanelOpensThreeSecondsLater) {
    for (bool playerWins : {true, false}) {
        SCOPED_TRACE(playerWins ? "won" : "lost");
        SetUp();
        OpenMatch(Difficulty::Easy, nullptr, true);
        LastRally(playerWins);
        EXPECT_TRUE(manager->GameOver());
        auto ends = TraceOf("match_end");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0]["playerWin"], playerWins);
        EXPECT_EQ(ends[0]["playerScore"], playerWins ? 5 : 4);
        EXPECT_EQ(ends[0]["aiScore"], playerWins ? 4 : 5);
        EXPECT_FALSE(Climber("PlayerClimber")->isActive) << "the player stops taking input";
        EXPECT_TRUE(Climber("AIClimber")->isActive) << "the computer is never stopped";
        EXPECT_EQ(Shown("/GlowStrips"), playerWins);
        if (playerWins) {
            EXPECT_NEAR(At("/GlowStrips").x, ball->transform().position().x, 1e-4f);
        }
        const char* panel = playerWins ? "/HUD/LevelCompletePanel" : "/HUD/GameOverPanel";
        // Together with the next wait this brackets the panel's delay: closed at 2.9 seconds after
        // the last point, open by 3.1.
        Seconds(2.9);
        EXPECT_FALSE(Shown(panel));
        Seconds(0.2);
        EXPECT_TRUE(Shown(panel));
        EXPECT_FALSE(Shown(playerWins ? "/HUD/GameOverPanel" : "/HUD/LevelCompletePanel"));
        // The match's own result texts: who won, the final score, and stars only on a win.
        if (playerWins) {
            Seconds(1.2);  // the panel counts its stars up
            EXPECT_EQ(TextAt("/HUD/LevelCompletePanel/LcHolder/Card/Ribbon/Title"), "You won!");
            EXPECT_EQ(TextAt("/HUD/LevelCompletePanel/LcHolder/Card/ScoreTxt"), "5 - 4");
            EXPECT_EQ(TextAt("/HUD/LevelCompletePanel/LcHolder/Card/Prize/CoinDoubleTxt"), "+ 0")
                << "the prize is the stars of the match, not the points";
        } else {
            EXPECT_EQ(TextAt("/HUD/GameOverPanel/GoHolder/Card/Ribbon/Title"), "You lost");
            EXPECT_EQ(TextAt("/HUD/GameOverPanel/GoHolder/Card/ScoreTxt"), "4 - 5");
            EXPECT_FALSE(Shown("/HUD/GameOverPanel/GoHolder/Card/Column/AdBtn")) << "no revive in a match";
        }
        EXPECT_TRUE(ball->IsParked()) << "no serve after the game";
        // Start was not clicked, so there was no opening serve, and the deciding rally must not
        // queue one either; more than three seconds later the trace still has none.
        EXPECT_EQ(TraceOf("serve").size(), 0u);
        TearDown();
    }
}

TEST_F(BadmintonManagerTest, StarsPickedUpAreSavedOnlyWhenTheMatchIsWon) {
    for (bool playerWins : {true, false}) {
        SCOPED_TRACE(playerWins ? "won" : "lost");
        SetUp();
        // Ten stars are in the player data before the match, so the checks can tell the running
        // total (10 + 2 = 12) from the match's own gain (2).
        OpenMatch(
            Difficulty::Easy, [](Vintrel::PlayerData& p) { p.StarsEarned = 10; }, true);
        Vintrel::StarHandler* star = manager->star.Get();
        Engine::Rigidbody2D* torso = manager->player->bodyRb.Get();
        for (int k = 0; k < 2; ++k) {
            // Collecting the star hides it, so it has to be switched on again before the second
            // pickup.
            star->gameObject().SetActive(true);
            // The star is put right on the torso, so the pickup comes from the physics contact and
            // not from a direct call; the 0.1 seconds let that contact happen.
            star->MoveToPosition(torso->transform().position());
            Seconds(0.1);
            EXPECT_FALSE(star->gameObject().activeSelf()) << "collected and hidden";
        }
        EXPECT_EQ(manager->starEarned, 12);
        EXPECT_EQ(TextAt("/HUD/Hud/StarsHolder/StarTxt"), "12");
        LastRally(playerWins);
        Seconds(3.2);
        // After a loss the HUD has already shown 12, but the saved total must still be 10.
        EXPECT_EQ(SavedPlayer().StarsEarned, playerWins ? 12 : 10);
        // The record carries the total the player keeps, not starEarned, which is 12 in both cases
        // before the last rally.
        EXPECT_EQ(TraceOf("match_end").back()["stars"], playerWins ? 12 : 10);
        if (playerWins) {
            Seconds(1.5);  // the panel counts its stars up
            EXPECT_EQ(TextAt("/HUD/LevelCompletePanel/LcHolder/Card/Prize/CoinDoubleTxt"), "+ 2");
        }
        TearDown();
    }
}

TEST_F(BadmintonManagerTest, ARacketHeadReportSpawnsTheStarHalfTheTimeOnASpotNearTheClimber) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Vintrel::CollisionSignal* head = manager->batSignal.Get();
    Vintrel::StarHandler* star = manager->star.Get();
    auto spawns = [&](int reports, std::set<std::string>& spots) {
        int n = 0;
        for (int k = 0; k < reports; ++k) {
            // x = 100 marks "not spawned": the star is moved far off before each report, and if it
            // is still there afterwards, that report placed nothing.
            star->transform().SetPosition(Engine::Vec3{100, 100, 0});
            head->OnPlayerSensed.Emit(k % 2 == 0, nullptr);  // enter or leave, whatever it touched
            Engine::Vec3 p = star->transform().position();
            if (p.x == 100) continue;
            ++n;
            EXPECT_TRUE(star->gameObject().activeSelf());
            for (const char* spot : {"/StarLeftPosition", "/StarRightPosition"}) {
                Engine::Vec3 s = At(spot);
                // The star may be shifted sideways by up to 1 unit but not in height. With the
                // left spot near x = -6.89, anything from -7.89 to -5.89 counts as left.
                if (p.y == s.y && p.x >= s.x - 1 && p.x <= s.x + 1) spots.insert(spot);
            }
        }
        return n;
    };
    std::set<std::string> spots;
    int n = spawns(60, spots);
    // At one in two, 60 reports give 30 stars on average with a spread of about 3.9, so the limits
    // of 15 and 45 lie almost four spreads away and a fair draw hardly ever fails.
    EXPECT_GT(n, 15);
    EXPECT_LT(n, 45);
    EXPECT_EQ(spots, std::set<std::string>{"/StarLeftPosition"}) << "left of the middle spot: always the left spot";

    // With the climber right of the middle, the right spot comes up half the time.
    Find("StarMidPosition")->transform().SetPosition(Engine::Vec3{-8.8f, 0, 0});
    // Cleared so that the left spot found in the first run cannot satisfy the second check.
    spots.clear();
    spawns(60, spots);
    EXPECT_EQ(spots, (std::set<std::string>{"/StarLeftPosition", "/StarRightPosition"}));
}

TEST_F(BadmintonManagerTest, ASecondReactionWhileTheBubbleIsUpIsSkipped) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Vintrel::EmojiReactor* reactor = manager->playerReactor.Get();
    Engine::GameObject& bubble = reactor->emojiRect->gameObject();
    auto picture = [&] { return reactor->emojiImg->sprite; };
    auto isIn = [](const std::string& s, const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    reactor->ShowEmoji(true);
    EXPECT_TRUE(bubble.activeSelf());
    EXPECT_TRUE(isIn(picture(), reactor->happyEmojis));
    Seconds(0.25);
    EXPECT_NEAR(bubble.transform().localScale.x, 1, 1e-3f) << "popped up";
    Seconds(1.0);
    reactor->ShowEmoji(false);
    // This can tell a skipped reaction from a shown one only while the happy and sad lists have no
    // picture in common.
    EXPECT_TRUE(isIn(picture(), reactor->happyEmojis)) << "skipped while shown";
    // The skipped request must not extend the bubble's time either: counted from that request,
    // only 1.5 seconds have passed.
    Seconds(1.5);  // 2.75 s after the first
    EXPECT_FALSE(bubble.activeSelf());
    reactor->ShowEmoji(false);
    EXPECT_TRUE(bubble.activeSelf());
    EXPECT_TRUE(isIn(picture(), reactor->sadEmojis));
}

TEST_F(BadmintonManagerTest, EachPointMakesOneOfTheTwoBubblesReactTheRightWay) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Vintrel::EmojiReactor* mine = manager->playerReactor.Get();
    Vintrel::EmojiReactor* theirs = manager->aiReactor.Get();
    auto shown = [](Vintrel::EmojiReactor* r) { return r->emojiRect->gameObject().activeSelf(); };
    auto isIn = [](const std::string& s, const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    // Two points each leave the score at 2-2, well short of five, so the match does not end inside
    // the loop.
    for (bool playerPoint : {true, false, true, false}) {
        ASSERT_TRUE(DropShuttleAt(playerPoint ? 8.4f : -8.4f));
        // Cancels the serve that waits for serveDelay. Otherwise the shuttle would be in play
        // about a second later, during the 3 second wait below, and could score by itself.
        manager->StopAllRoutines();  // no serve: the next point is the test's own
        ASSERT_NE(shown(mine), shown(theirs)) << "exactly one bubble reacts";
        if (shown(mine)) {
            EXPECT_TRUE(isIn(mine->emojiImg->sprite, playerPoint ? mine->happyEmojis : mine->sadEmojis));
        } else {
            // The computer's bubble takes the opposite view: a point for the player makes it sad.
            EXPECT_TRUE(isIn(theirs->emojiImg->sprite, playerPoint ? theirs->sadEmojis : theirs->happyEmojis));
        }
        // A bubble still up would swallow the next reaction, so the wait has to outlast it; the
        // test above finds it gone after 2.75 seconds.
        Seconds(3);  // both bubbles gone
    }
}

TEST_F(BadmintonManagerTest, PauseFreezesTimeResumeAndExitRestoreItAndExitReturnsToLevelSelectInPortrait) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    ASSERT_TRUE(Click("PauseBtn"));
    EXPECT_FLOAT_EQ(Engine::Time().TimeScale(), 0);
    Seconds(0.5);
    ASSERT_TRUE(Click("ResumeBtn"));
    EXPECT_FLOAT_EQ(Engine::Time().TimeScale(), 1);
    Seconds(0.5);

    // The starting state is remembered, not assumed, so the test only asks that the button flips
    // it.
    bool muted = GameManager::i->data.Mute;
    ASSERT_TRUE(Click("PauseBtn"));
    Seconds(0.5);
    ASSERT_TRUE(Click("MuteBtn"));
    EXPECT_NE(GameManager::i->data.Mute, muted);
    // Starts at 1, which is neither expected value, so a volume that was not filled in fails
    // below. The mixer has to follow the flag: -80 when muted, 0 when not.
    float master = 1;
    ASSERT_TRUE(Engine::MasterMixer().GetFloat("MasterVolume", master));
    EXPECT_FLOAT_EQ(master, GameManager::i->data.Mute ? -80 : 0);

    ASSERT_TRUE(Click("ExitBtn"));
    // Exit is clicked while the match is paused, so it has to put the scale back itself; left at
    // 0, the next scene would begin frozen.
    EXPECT_FLOAT_EQ(Engine::Time().TimeScale(), 1);
    // The window's pending events are handled first, so the size read next is the one after the
    // turn.
    window->PumpEvents();
    EXPECT_LT(Engine::Screen::Width(), Engine::Screen::Height()) << "back to portrait";
    ASSERT_TRUE(RunUntilScene("Title", 6));
}

TEST_F(BadmintonManagerTest, RetryAfterALossStartsANewMatch) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    LastRally(false);
    Seconds(3.5);
    BadmintonManager* old = manager;
    ASSERT_TRUE(Click("RetryBtn"));
    // `i` may be null between the two scenes, so the wait asks for a manager that exists and is
    // not the old one; `old` is only compared, not dereferenced.
    ASSERT_TRUE(RunUntil([old] { return BadmintonManager::i && BadmintonManager::i != old; }, 6));
    // A new manager is not ready at once: the scores are read after SetUp() reports true, and
    // through `i`, as `manager` was taken before the reload.
    ASSERT_TRUE(RunUntil([] { return BadmintonManager::i->SetUp(); }, 2));
    EXPECT_EQ(BadmintonManager::i->playerScore, 0);
    EXPECT_EQ(BadmintonManager::i->aiScore, 0);
}

TEST_F(BadmintonManagerTest, TheComputerPlaysAtTheChosenDifficultyOrHarderInARandomOutfit) {
    OpenMatch(Difficulty::Medium, nullptr, true);
    EXPECT_EQ(ai->minDifficulty, 1);
    Vintrel::PlayerHandController* computer = ai->aiPlayer.Get();
    EXPECT_FALSE(computer->isTutorial);
    std::set<Vintrel::WardrobeType> types;
    // insert gives false in `second` when the type is already in the set, so two items of one type
    // fail here and the size below then proves that six types are worn.
    for (const auto& item : ai->Outfit()) EXPECT_TRUE(types.insert(item.type).second) << "one item per type";
    EXPECT_EQ(types.size(), 6u);
    std::set<int> levels;
    for (int k = 0; k < 40; ++k) {
        // A hit reported by the computer's racket is what can change its level, so the signal is
        // raised by hand and the level read after each one.
        ai->racket->OnBallHit.Emit();
        levels.insert(ai->CurrentLevel());
    }
    // Medium is 1, so level 0 must not turn up in the 40 hits, while both 1 and 2 must be seen at
    // least once.
    EXPECT_EQ(levels, (std::set<int>{1, 2}));
}

TEST_F(BadmintonManagerTest, ASecondControllerInTheSceneRemovesItself) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Engine::GameObject* extra = Engine::Scenes().GetActiveScene()->CreateObject("Extra");
    extra->AddComponent<BadmintonManager>();
    // The second manager needs some frames to find that `i` is taken and remove itself. The whole
    // object must be gone, not just the component, and `i` must still be the first manager.
    Seconds(0.1);
    EXPECT_EQ(BadmintonManager::i, manager);
    EXPECT_EQ(Find("Extra"), nullptr);
}

}  // namespace
