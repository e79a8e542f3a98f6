#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "support/EngineFixture.h"
#include "world/Vibration.h"

using Vintrel::Vibration;

namespace {

class VibrationTest : public TestSupport::EngineTest {};

TEST_F(VibrationTest, SwitchedOffVibrationSendsNothingButCancelStillReachesTheDevice) {
    std::vector<std::pair<std::string, int>> sent;
    Engine::Haptics::SetObserver([&](const char* kind, int ms) { sent.emplace_back(kind, ms); });
    EXPECT_TRUE(Vibration::canVibrate) << "on from first use";
    Vibration::Vibrate(30);
    Vibration::canVibrate = false;
    Vibration::Vibrate(30);
    Vibration::Vibrate({0, 100, 50, 200}, -1);
    Vibration::Cancel();
    Vibration::canVibrate = true;
    Vibration::Vibrate({0, 100, 50, 200}, -1);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"rumble", 30}, {"stop", 0}, {"rumble", 300}}));
}

}  // namespace
