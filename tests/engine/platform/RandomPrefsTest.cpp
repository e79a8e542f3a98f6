#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class RandomPrefsTest : public TestSupport::EngineTest {};

TEST_F(RandomPrefsTest, SameSeedSameDrawsAndRangesHoldTheirBounds) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0.8f, 1.2f));
        return v;
    };
    EXPECT_EQ(draw(9), draw(9));
    EXPECT_NE(draw(9), draw(10));
    Random::InitState(1);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(3, 7);
        ASSERT_GE(r, 3);
        ASSERT_LT(r, 7) << "max is exclusive for whole numbers";
        sawMin |= r == 3;
        sawMaxMinusOne |= r == 6;
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST_F(RandomPrefsTest, PreferencesPersistInTheDataFolderAndSurviveABadFile) {
    Prefs::SetInt("TennisTut", 1);
    Prefs::SetString("name", "Ada");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("TennisTut"), 1);
    EXPECT_EQ(Prefs::GetString("name"), "Ada");
    EXPECT_EQ(Prefs::GetInt("rated", -1), -1);
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
    TestSupport::WriteFile(DataFolder::PersistentDataPath() + "/prefs.json", "{not json");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("TennisTut"));
    Prefs::SetInt("rated", 1);  // and saving still works
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("rated"), 1);
}

}  // namespace
