/*
 * Pins down how a PlayerData record is reset, copied, read from JSON and written back, and how
 * star totals are clamped. The wardrobe lists are held through shared handles, so much of this is
 * about who sees a change: copying shares a list, resetting empties it in place, and reading JSON
 * puts a new list in the record.
 */
#include <gtest/gtest.h>

#include "core/PlayerData.h"

using Vintrel::PlayerData;

namespace {

TEST(PlayerDataTest, ResetGivesTheNewPlayerRecordInFieldOrder) {
    PlayerData data;
    data.UnlockedLevels = 3;
    data.StarsEarned = 40;
    data.MusicVolume = -80;
    data.Vibration = false;
    data.Mute = true;
    data.Tutorial = false;
    data.userName = "x";
    data.EquippedWardrobeItems->push_back(2);
    data.ResetData();
    EXPECT_EQ(Engine::ToJson(data).dump(),
              "{\"UnlockedLevels\":0,\"StarsEarned\":0,\"MusicVolume\":0,\"FXVolume\":0,\"Vibration\":true,"
              "\"Mute\":false,\"AdsEnabled\":true,\"Tutorial\":true,\"userName\":\"\",\"PreviousDate\":\"\","
              "\"UnlockedWardrobeItems\":[],\"EquippedWardrobeItems\":[],\"LevelStars\":[],\"IntroducedWorlds\":[]}");
    // A reset record must equal a freshly constructed one, so a new field needs the same default
    // in both places.
    EXPECT_EQ(Engine::ToJson(data), Engine::ToJson(PlayerData{}));
}

TEST(PlayerDataTest, CopyDataSharesListsAndResetEmptiesThemForEveryHolder) {
    PlayerData loaded;
    loaded.StarsEarned = 17;
    loaded.PreviousDate = "yesterday";
    *loaded.UnlockedWardrobeItems = {1, 2, 3};
    *loaded.EquippedWardrobeItems = {3};

    PlayerData live;
    // Taken before the copy, to show that CopyData swaps the handle instead of filling the list
    // that was already there.
    PlayerData::ItemList heldBefore = live.UnlockedWardrobeItems;
    live.CopyData(loaded);
    EXPECT_EQ(live.StarsEarned, 17);
    EXPECT_EQ(live.PreviousDate, "yesterday");
    EXPECT_EQ(live.UnlockedWardrobeItems, loaded.UnlockedWardrobeItems);  // the same list, not a copy
    EXPECT_EQ(live.EquippedWardrobeItems, loaded.EquippedWardrobeItems);
    EXPECT_NE(live.UnlockedWardrobeItems, heldBefore);

    live.UnlockedWardrobeItems->push_back(4);
    EXPECT_EQ(*loaded.UnlockedWardrobeItems, (std::vector<int>{1, 2, 3, 4}));

    // A shop screen holding the list itself sees the reset too.
    PlayerData::ItemList shopView = live.EquippedWardrobeItems;
    // Reset clears the list behind the handle; replacing the handle would leave the old items with
    // loaded and shopView.
    live.ResetData();
    EXPECT_TRUE(loaded.UnlockedWardrobeItems->empty());
    EXPECT_TRUE(shopView->empty());
    EXPECT_EQ(live.EquippedWardrobeItems, shopView);
    EXPECT_EQ(loaded.StarsEarned, 17);  // only the lists are shared
}

TEST(PlayerDataTest, ReadingGivesAPresentListANewHandleAndKeepsAnAbsentOne) {
    PlayerData data;
    PlayerData::ItemList unlocked = data.UnlockedWardrobeItems;
    PlayerData::ItemList equipped = data.EquippedWardrobeItems;
    Engine::FromJsonInPlace(Engine::Json::parse("{\"UnlockedWardrobeItems\":[5,6],\"StarsEarned\":2}"), data);
    EXPECT_EQ(*data.UnlockedWardrobeItems, (std::vector<int>{5, 6}));
    EXPECT_TRUE(unlocked->empty());  // whoever held the old list is not changed under them
    EXPECT_EQ(data.EquippedWardrobeItems, equipped);
    EXPECT_EQ(data.StarsEarned, 2);
}

TEST(PlayerDataTest, MissingListsAreWrittenEmptyAndRecreatedByReset) {
    PlayerData data;
    data.UnlockedWardrobeItems = nullptr;
    // A null handle is written as [], not as null.
    EXPECT_EQ(Engine::ToJson(data)["UnlockedWardrobeItems"], Engine::Json::array());
    data.ResetData();
    ASSERT_NE(data.UnlockedWardrobeItems, nullptr);
    EXPECT_TRUE(data.UnlockedWardrobeItems->empty());
}

}  // namespace

namespace {

// The ceiling limits gains only: 1000 added to Max - 5 ends at Max, but a total already above Max
// is kept on a gain and still shrinks on a loss. A loss stops at zero, so 5 - 10 gives 0.
TEST(PlayerDataTest, StarSumsStopAtTheMaximumAndNeverGoBelowZero) {
    constexpr int Max = PlayerData::MaxStars;
    struct Case {
        int total;
        // Wider than the total, so that amounts such as 2147483647 * 4 reach AddStars whole and
        // are clamped there.
        long long amount;
        int expected;
    } cases[] = {
        {10, 2, 12},
        {Max - 1, 1, Max},
        {Max, 1, Max},
        {Max - 5, 1000, Max},
        {2147483647, 1, 2147483647},  // an old total above the maximum is not cut by a gain
        {2147483647, -10, 2147483637},
        {5, -10, 0},
        {0, -2147483648LL, 0},
        {Max, 2147483647LL * 4, Max},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerData::AddStars(c.total, c.amount), c.expected) << c.total << " + " << c.amount;
}

}  // namespace
