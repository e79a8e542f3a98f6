/*
 * Maps a level number to its world and derives from that whether the level is open and how it
 * looks. WorldIndexOf is the base of the other lookups, and its -1 for "no world" is handled by
 * each caller in its own way. The table comes from JSON through the Fields methods, whose strings
 * are the keys. Titles and star counts are read from the levels' own files instead.
 */
#include "core/WorldsData.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"

namespace Vintrel {

void WorldProp::Fields(Engine::FieldVisitor& f) {
    f("sprite", sprite);
    f("size", size);
    f("spacing", spacing);
}

void WorldLayer::Fields(Engine::FieldVisitor& f) {
    f("sprite", sprite);
    f("height", height);
    f("parallax", parallax);
    f("offset", offset);
}

void WorldLook::Fields(Engine::FieldVisitor& f) {
    f("wall", wall);
    f("skies", skies);
    f("tints", tints);
    f("layers", layers);
    f("propSets", propSets);
    f("clouds", clouds);
}

void WorldInfo::Fields(Engine::FieldVisitor& f) {
    f("name", name);
    f("intro", intro);
    f("firstLevel", firstLevel);
    f("lastLevel", lastLevel);
    f("look", look);
}

void WorldsData::Fields(Engine::FieldVisitor& f) { f("worlds", worlds); }

// Both ends of a world's range belong to it, and the first match wins if ranges overlap.
int WorldsData::WorldIndexOf(int levelIndex) const {
    for (size_t k = 0; k < worlds.size(); ++k)
        if (levelIndex >= worlds[k].firstLevel && levelIndex <= worlds[k].lastLevel) return static_cast<int>(k);
    return -1;
}

// Points into `worlds`, so the result is valid only while that vector is unchanged.
const WorldInfo* WorldsData::WorldOf(int levelIndex) const {
    int k = WorldIndexOf(levelIndex);
    return k < 0 ? nullptr : &worlds[static_cast<size_t>(k)];
}

bool WorldsData::IsWorldOpen(int worldIndex, int unlockedLevels) const {
    // IsLevelOpen relies on this check: it passes on the -1 of a level outside every world.
    if (worldIndex < 0 || worldIndex >= static_cast<int>(worlds.size())) return false;
    // Finishing level L unlocks L + 1, so the world's first level being unlocked means the level
    // before it is done.
    return unlockedLevels >= worlds[static_cast<size_t>(worldIndex)].firstLevel;
}

bool WorldsData::IsLevelOpen(int levelIndex, int unlockedLevels) const {
    if (levelIndex <= unlockedLevels) return true;
    // With a world of levels 11 to 20 and 11 unlocked, level 15 is open too.
    return IsWorldOpen(WorldIndexOf(levelIndex), unlockedLevels);
}

LevelLook WorldsData::LookOf(int levelIndex) const {
    LevelLook look;
    if (worlds.empty()) return look;
    int k = WorldIndexOf(levelIndex);
    const WorldInfo& world = worlds[static_cast<size_t>(k < 0 ? 0 : k)];
    const WorldLook& w = world.look;
    // Before the world (the tutorial before the first) counts back from its end, so it differs
    // from the world's first level too.
    const int offset = levelIndex - world.firstLevel;
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: offset -1 with 3 entries gives -1, then 2, the last entry. n must not be 0, hence the
    // empty checks below.
    auto pick = [offset](size_t n) { return static_cast<size_t>(((offset % static_cast<int>(n)) + static_cast<int>(n)) % static_cast<int>(n)); };
    look.wall = w.wall;
    look.clouds = w.clouds;
    // An empty list leaves the default of LevelLook in place.
    if (!w.skies.empty()) look.sky = w.skies[pick(w.skies.size())];
    if (!w.tints.empty()) look.tint = w.tints[pick(w.tints.size())];
    look.layers = w.layers;
    if (!w.propSets.empty()) look.props = w.propSets[pick(w.propSets.size())];
    return look;
}

std::optional<WorldsData> WorldsData::Load(const std::string& relativePath) {
    std::optional<Engine::Json> json = Engine::Assets::LoadJson(relativePath);
    if (!json) return std::nullopt;
    WorldsData data;
    try {
        // A throw here may leave `data` half filled, so it is dropped and the caller gets nullopt.
        Engine::FromJsonInPlace(*json, data);
    } catch (const std::exception& e) {
        Engine::Console::Warning(relativePath + ": " + e.what());
        return std::nullopt;
    }
    return data;
}

// Without a readable table no level has a world and LookOf returns the defaults.
WorldsData WorldsData::Shipped() { return Load("tables/worlds.json").value_or(WorldsData{}); }

namespace {
std::optional<Engine::Json> LevelJson(int levelIndex) {
    char name[32];
    // Pads to two digits: 7 gives "levels/Level07.json", 123 gives "levels/Level123.json". The
    // longest int still fits the buffer.
    std::snprintf(name, sizeof name, "levels/Level%02d.json", levelIndex);
    if (!Engine::Assets::Exists(name)) return std::nullopt;
    return Engine::Assets::LoadJson(name);
}
}  // namespace

std::string LevelTitle(int levelIndex) {
    std::optional<Engine::Json> json = LevelJson(levelIndex);
    if (!json || !json->is_object()) return "";
    auto it = json->find("title");
    // A title of another type counts as none, since get would throw on it.
    return it != json->end() && it->is_string() ? it->get<std::string>() : "";
}

int LevelStarCount(int levelIndex) {
    std::optional<Engine::Json> json = LevelJson(levelIndex);
    if (!json || !json->is_object()) return 0;
    auto it = json->find("stars");
    return it != json->end() && it->is_array() ? static_cast<int>(it->size()) : 0;
}

}  // namespace Vintrel
