#pragma once
/// The worlds: runs of levels that share a name, an intro and a look, and that open together
/// (a world opens when the level before its first one is done). Read from "tables/worlds.json".
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Vintrel {

/// Props scattered on the rock face: one picture, repeated at a few places per screen.
struct WorldProp {
    std::string sprite;
    /// Width and height in world units.
    Engine::Vec2 size{0.6f, 0.6f};
    /// Roughly one every this many units of height.
    float spacing = 3.0f;
    void Fields(Engine::FieldVisitor& f);
};

/// A far layer drawn behind the rock face that drifts with the camera.
struct WorldLayer {
    std::string sprite;
    /// Height in world units (the width is one screen, repeated).
    float height = 4.0f;
    /// Share of the camera's vertical movement the layer follows (1 stays with the view).
    float parallax = 0.8f;
    /// Height above the view's bottom at which it sits when the camera starts.
    float offset = 0.0f;
    void Fields(Engine::FieldVisitor& f);
};

struct WorldLook {
    std::string wall = "art/rock_wall.png";
    /// Sky pictures; a level takes the one at its place in the world (cycled).
    std::vector<std::string> skies{"art/sky.png"};
    /// Tints of the rock face, clouds and layers ("time of day"), cycled the same way.
    std::vector<std::string> tints{"#FFFFFF"};
    std::vector<WorldLayer> layers;
    /// Sets of props; a level takes one set by its place (cycled).
    std::vector<std::vector<WorldProp>> propSets;
    std::string clouds = "art/levels/clouds.png";
    void Fields(Engine::FieldVisitor& f);
};

/// What one level looks like, chosen from its world by its place in it.
struct LevelLook {
    std::string wall = "art/rock_wall.png";
    std::string sky = "art/sky.png";
    std::string tint = "#FFFFFF";
    std::string clouds = "art/levels/clouds.png";
    std::vector<WorldLayer> layers;
    std::vector<WorldProp> props;
};

struct WorldInfo {
    std::string name;
    std::string intro;
    int firstLevel = 0;
    int lastLevel = 0;
    WorldLook look;
    void Fields(Engine::FieldVisitor& f);
};

struct WorldsData {
    std::vector<WorldInfo> worlds;

    /// Position (0-based) of the world holding `levelIndex`; -1 when none does.
    int WorldIndexOf(int levelIndex) const;
    const WorldInfo* WorldOf(int levelIndex) const;
    /// A level can be played when it is already unlocked one by one (`levelIndex` up to
    /// `unlockedLevels`) or its whole world is open: the level before the world's first one is
    /// done. Levels outside every world follow the one-by-one rule.
    bool IsLevelOpen(int levelIndex, int unlockedLevels) const;
    bool IsWorldOpen(int worldIndex, int unlockedLevels) const;
    /// The look of a level: its world's wall, and the sky, tint and prop set at its place in the
    /// world, so neighbouring levels differ. Levels outside every world get the first world's.
    LevelLook LookOf(int levelIndex) const;

    void Fields(Engine::FieldVisitor& f);

    /// The table in data/ ("tables/worlds.json", read through the asset cache); empty when it
    /// cannot be read (logged).
    static WorldsData Shipped();
    /// Reads `relativePath` under data/; nullopt when missing or malformed.
    static std::optional<WorldsData> Load(const std::string& relativePath);
};

/// The `title` of a level's file ("levels/LevelNN.json"), "" when it has none or cannot be read.
std::string LevelTitle(int levelIndex);
/// The number of stars lying in a level's file, 0 when it cannot be read.
int LevelStarCount(int levelIndex);

}  // namespace Vintrel
