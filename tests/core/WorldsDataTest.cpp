// The worlds table: which levels a world opens, the look each level takes from its world (no two
// neighbours alike, every picture built), and the shipped table's four worlds of ten.
#include <gtest/gtest.h>

#include <set>

#include "core/PlayerData.h"
#include "core/WorldsData.h"
#include "engine/assets/Assets.h"
#include "support/LevelFixture.h"

using namespace Vintrel;

namespace {

// World A covers levels 1 to 3 and world B levels 4 to 6, so levels 0 and 7 belong to neither. A's
// two skies and three tints differ in number, which shows that each list wraps at its own length.
// B gives no look, so its levels fall back to the defaults.
WorldsData TwoWorlds() {
    WorldsData w;
    Engine::FromJsonInPlace(Engine::Json::parse(R"({"worlds": [
        {"name": "A", "intro": "a", "firstLevel": 1, "lastLevel": 3,
         "look": {"skies": ["s1", "s2"], "tints": ["#FFFFFF", "#EEEEEE", "#DDDDDD"]}},
        {"name": "B", "intro": "b", "firstLevel": 4, "lastLevel": 6}]})"),
                            w);
    return w;
}

TEST(WorldsDataTest, AWorldOpensWhenTheLevelBeforeItsFirstIsDone) {
    const WorldsData w = TwoWorlds();
    const struct {
        int unlocked;
        // The position in the array is the level number, so its size has to match the loop below
        // that runs to level 6.
        bool open[7];  // levels 0..6
    } cases[] = {
        {0, {true, false, false, false, false, false, false}},  // only the tutorial
        {1, {true, true, true, true, false, false, false}},     // tutorial done: all of A
        {3, {true, true, true, true, false, false, false}},     // A's last level not done yet
        {4, {true, true, true, true, true, true, true}},        // A done: all of B
        {9, {true, true, true, true, true, true, true}},
    };
    for (const auto& c : cases)
        for (int level = 0; level <= 6; ++level)
            EXPECT_EQ(w.IsLevelOpen(level, c.unlocked), c.open[level])
                << "level " << level << " with UnlockedLevels " << c.unlocked;
    // The index counts worlds from zero. A level in no world gives -1, whether it lies before the
    // first range or past the last.
    EXPECT_EQ(w.WorldIndexOf(0), -1);
    EXPECT_EQ(w.WorldIndexOf(3), 0);
    EXPECT_EQ(w.WorldIndexOf(4), 1);
    EXPECT_EQ(w.WorldIndexOf(7), -1);
    // Outside every world the level itself is compared with the unlocked count: 7 opens at 7,
    // while 8 does not. Inside a world its first level decides, which is why level 3 is already
    // open at 1.
    EXPECT_TRUE(w.IsLevelOpen(7, 7)) << "a level outside every world opens one by one";
    EXPECT_FALSE(w.IsLevelOpen(8, 7));
    // An index past the last world is refused even when the unlocked count is high enough to open
    // every real one.
    EXPECT_FALSE(w.IsWorldOpen(5, 99)) << "no such world";
}

// The place is the level minus the world's first level, wrapped around each list separately. Level
// 3 has place 2: with two skies that wraps to index 0, "s1", and with three tints it stays at
// index 2, "#DDDDDD".
TEST(WorldsDataTest, ALevelTakesItsLookByItsPlaceInItsWorld) {
    const WorldsData w = TwoWorlds();
    EXPECT_EQ(w.LookOf(1).sky, "s1");
    EXPECT_EQ(w.LookOf(2).sky, "s2");
    EXPECT_EQ(w.LookOf(3).sky, "s1");
    EXPECT_EQ(w.LookOf(3).tint, "#DDDDDD");
    // Level 0 has place -1 in world A, which has to wrap to the last entry: index 1 of the skies
    // and index 2 of the tints. A plain C++ remainder would stay negative and index outside the
    // list.
    EXPECT_EQ(w.LookOf(0).sky, "s2") << "the tutorial takes the first world's look, counted back from its end";
    EXPECT_EQ(w.LookOf(0).tint, "#DDDDDD");
    EXPECT_EQ(w.LookOf(5).sky, "art/sky.png") << "a world without skies keeps the default";
    // A table without any worlds still answers with a complete default look.
    EXPECT_EQ(WorldsData{}.LookOf(3).wall, "art/rock_wall.png");
}

TEST(WorldsDataTest, TheShippedTableHasFourWorldsOfTenCoveringEveryLevel) {
    const WorldsData w = WorldsData::Shipped();
    ASSERT_EQ(w.worlds.size(), 4u);
    std::set<std::string> names, walls;
    for (size_t k = 0; k < w.worlds.size(); ++k) {
        const WorldInfo& world = w.worlds[k];
        SCOPED_TRACE(world.name);
        // The ranges join without gap or overlap: k = 0 gives 1 to 10 and k = 3 gives 31 to 40.
        EXPECT_EQ(world.firstLevel, static_cast<int>(k) * 10 + 1);
        EXPECT_EQ(world.lastLevel, static_cast<int>(k) * 10 + 10);
        EXPECT_FALSE(world.intro.empty());
        EXPECT_LE(world.intro.size(), 140u) << "a short intro, read in a few seconds";
        names.insert(world.name);
        walls.insert(world.look.wall);
    }
    // A set drops duplicates, so four entries mean that no two worlds share a name.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(walls.size(), 4u) << "every world has its own rock";
    for (int level : TestSupport::ShippedLevelIndices()) {
        // Level 0 is skipped because the tutorial belongs to no world.
        if (level > 0) {
            EXPECT_GE(w.WorldIndexOf(level), 0) << "level " << level;
        }
    }
}

TEST(WorldsDataTest, NoTwoNeighbouringLevelsLookAlikeAndEveryPictureIsBuilt) {
    const WorldsData w = WorldsData::Shipped();
    // Two levels count as alike when wall, sky, tint and the prop sprites in order all agree.
    // Clouds and layers are left out, so a difference in those alone does not tell neighbours
    // apart.
    auto key = [&](int level) {
        LevelLook l = w.LookOf(level);
        std::string props;
        for (const WorldProp& p : l.props) props += p.sprite + ";";
        return l.wall + "|" + l.sky + "|" + l.tint + "|" + props;
    };
    std::vector<int> levels = TestSupport::ShippedLevelIndices();
    // Neighbours are adjacent entries of the list, so a pair across a world border is compared
    // too, and a gap in the numbering does not break the chain.
    for (size_t k = 1; k < levels.size(); ++k)
        EXPECT_NE(key(levels[k - 1]), key(levels[k])) << "levels " << levels[k - 1] << " and " << levels[k];
    for (int level : levels) {
        LevelLook l = w.LookOf(level);
        std::vector<std::string> pictures{l.wall, l.sky, l.clouds};
        for (const WorldLayer& layer : l.layers) pictures.push_back(layer.sprite);
        for (const WorldProp& p : l.props) pictures.push_back(p.sprite);
        for (const std::string& p : pictures) {
            EXPECT_TRUE(Engine::Assets::Exists(p)) << p << " (level " << level << ")";
        }
        // An empty list would pass the picture loop with nothing checked, so props and layers must
        // each hold at least one entry.
        EXPECT_FALSE(l.props.empty()) << "level " << level;
        EXPECT_FALSE(l.layers.empty()) << "level " << level;
    }
}

TEST(WorldsDataTest, LevelFilesGiveTheirTitleAndStarCount) {
    EXPECT_EQ(LevelTitle(0), "Tutorial");
    EXPECT_EQ(LevelStarCount(0), 3);
    // A level without a file gives an empty title and no stars instead of an error.
    EXPECT_EQ(LevelTitle(999), "");
    EXPECT_EQ(LevelStarCount(999), 0);
}

TEST(PlayerDataWorldsTest, BestStarsKeepTheBestRunAndOldSavesLoadWithoutThem) {
    PlayerData data;
    // Asking for a level that was never recorded gives 0, even while the list is still empty.
    EXPECT_EQ(data.BestStars(4), 0);
    data.RecordStars(4, 2);
    data.RecordStars(4, 1);  // a worse run keeps the best
    EXPECT_EQ(data.BestStars(4), 2);
    data.RecordStars(4, 3);
    EXPECT_EQ(data.BestStars(4), 3);
    EXPECT_EQ(data.BestStars(3), 0);
    // Both ends of the range are refused. The size stays at 5 because recording level 4 grew the
    // list to indices 0 to 4.
    data.RecordStars(-1, 5);
    data.RecordStars(PlayerData::MaxRecordedLevel + 1, 5);
    EXPECT_EQ(data.LevelStars.size(), 5u) << "nothing stored for an index out of range";
    data.MarkWorldIntroduced(2);
    // Marking the same world again adds no second entry.
    data.MarkWorldIntroduced(2);
    EXPECT_EQ(data.IntroducedWorlds, std::vector<int>{2});

    PlayerData loaded;
    Engine::FromJsonInPlace(Engine::ToJson(data), loaded);
    EXPECT_EQ(loaded.BestStars(4), 3);
    EXPECT_TRUE(loaded.WorldIntroduced(2));
    EXPECT_FALSE(loaded.WorldIntroduced(0));

    // A save from before worlds: no best stars, no intros seen, everything else as it was.
    PlayerData old;
    // Keys missing from the JSON leave their fields at the defaults, so an older save needs no
    // conversion.
    Engine::FromJsonInPlace(Engine::Json::parse(R"({"UnlockedLevels":7,"StarsEarned":30,"Tutorial":false})"), old);
    EXPECT_EQ(old.UnlockedLevels, 7);
    EXPECT_TRUE(old.LevelStars.empty());
    EXPECT_FALSE(old.WorldIntroduced(0));
    PlayerData copy;
    // The copy must carry the star list along, and a reset must empty both lists.
    copy.CopyData(loaded);
    EXPECT_EQ(copy.BestStars(4), 3);
    copy.ResetData();
    EXPECT_TRUE(copy.LevelStars.empty());
    EXPECT_TRUE(copy.IntroducedWorlds.empty());
}

}  // namespace
