/*
 * Checks that random tips come only from the list, roughly evenly, and that the engine's shared
 * random state decides the sequence.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/TipsData.h"
#include "engine/core/Random.h"

using Vintrel::TipsData;

namespace {

TEST(TipsDataTest, RandomTipDrawsEveryTipAndOnlyTips) {
    TipsData data;
    data.tips = {"Swing wide", "Stars are money", "Hold to aim"};
    Engine::Random::InitState(99);
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[data.GetRandomTip()];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [tip, count] : seen) {
        EXPECT_NE(std::find(data.tips.begin(), data.tips.end(), tip), data.tips.end());
        // 3000 draws over three tips give about 1000 each with a standard deviation near 26, so a
        // band of 200 either way leaves ample room.
        EXPECT_GT(count, 800) << tip;  // roughly uniform
        EXPECT_LT(count, 1200) << tip;
    }
}

TEST(TipsDataTest, SameSeedSameTips) {
    TipsData data;
    data.tips = {"a", "b", "c", "d", "e"};
    auto draw = [&] {
        std::string out;
        for (int i = 0; i < 20; ++i) out += data.GetRandomTip();
        return out;
    };
    Engine::Random::InitState(5);
    std::string first = draw();
    // Setting the seed again rewinds the sequence; without it the second draw would continue where
    // the first stopped.
    Engine::Random::InitState(5);
    EXPECT_EQ(draw(), first);
}

}  // namespace
