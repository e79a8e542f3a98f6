/*
 * Checks what reaches the haptics device by putting an observer in place of a real motor. One test
 * follows the on/off switch through a series of calls, the other runs each form of the call
 * against its expected burst length. The switch is static, so it is turned on again before the
 * first test ends.
 */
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
    // The two calls made while switched off leave no entry. The last pattern is sent as one burst
    // of 100 + 200 = 300.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"rumble", 30}, {"stop", 0}, {"rumble", 300}}));
}

TEST_F(VibrationTest, EachFormSendsOneBurstOfItsOnTime) {
    struct Case {
        const char* name;
        void (*call)();
        int expected;  // -1: nothing sent
    };
    const Case cases[] = {
        {"plain buzz", [] { Vibration::Vibrate(); }, 400},
        {"duration", [] { Vibration::Vibrate(75); }, 75},
        // Pauses at even places, buzzes at odd ones: 100 + 200 on.
        {"pattern",
         [] {
             Vibration::Vibrate({10, 100, 50, 200}, -1);
         },
         300},
        {"repeating pattern plays once",
         [] {
             Vibration::Vibrate({0, 40}, 0);
         },
         40},
        {"pattern of pauses only", [] { Vibration::Vibrate({500}, -1); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The -1 means that nothing was sent, matching the table. The count also catches a pattern
        // sent as several bursts.
        int sent = -1, count = 0;
        Engine::Haptics::SetObserver([&](const char*, int ms) { sent = ms, ++count; });
        c.call();
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(count, c.expected < 0 ? 0 : 1);
    }
    // The last observer refers to variables of the finished loop, so it must not stay in place.
    Engine::Haptics::SetObserver(nullptr);
    EXPECT_FALSE(Vibration::isAndroid()) << "a desktop build";
}

}  // namespace
