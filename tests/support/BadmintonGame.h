#pragma once
// The whole game booted into the badminton match, headless with the software renderer: a
// returning player's save, the title scene, level select's Tennis button for a difficulty, and
// the match scene up and set up, in landscape.
#include <functional>
#include <string>

#include "core/GameEnums.h"
#include "support/TitleGame.h"

namespace Vintrel {
class AIManager;
class BadmintonManager;
class BallManager;
class PlayerData;
}  // namespace Vintrel

namespace TestSupport {

class BadmintonGame : public TitleGame {
protected:
    bool UseOwnLevelTable() const override { return false; }
    void SetUp() override;

    /// Boots into the match at `difficulty`; `prepare` edits the returning player's save first.
    /// `howToPlaySeen` stores "TennisTut" = 0 as if Start had been pressed in an earlier match.
    void OpenMatch(Vintrel::Difficulty difficulty, const std::function<void(Vintrel::PlayerData&)>& prepare = nullptr,
                   bool howToPlaySeen = false);
    /// Loads the match scene again (as Restart does) and waits until it is set up.
    void ReopenMatch();
    /// Switches adverts on in a running match (matches open with them off, so the scene change
    /// into the match shows none).
    void EnableAdvertsNow();
    /// Frames until `seconds` of real time have passed.
    void Seconds(double seconds) { StepSeconds(seconds); }
    /// Frames until `done` holds (false after `maxSeconds`).
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    /// Drops the shuttle from just above the court floor at `x` and runs until it has landed.
    bool DropShuttleAt(float x);

    Vintrel::BadmintonManager* manager = nullptr;
    Vintrel::BallManager* ball = nullptr;
    Vintrel::AIManager* ai = nullptr;
    /// Top of the court floor in the scene.
    static constexpr float FloorY = -7.0f;

private:
    bool WaitForSetUp();
};

}  // namespace TestSupport
