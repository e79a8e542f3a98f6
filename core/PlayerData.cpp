/*
 * Holds the working side of the player record: copying, resetting, star and world bookkeeping, and
 * the mapping to and from JSON. Fields is one routine for both directions, with the visitor
 * deciding whether values are read or written. The two wardrobe lists go through ListField because
 * they are shared handles that may be null, while LevelStars and IntroducedWorlds are plain
 * vectors owned by each record. A new field has to be added to CopyData, ResetData and Fields
 * alike.
 */
#include "core/PlayerData.h"

namespace Vintrel {
namespace {

// Writes a shared list as a plain array. Reading a present key gives the record a new list, so a
// load never changes a list that other records still hold.
void ListField(Engine::FieldVisitor& f, const char* name, PlayerData::ItemList& list) {
    Engine::Json& json = f.Data();
    if (!f.Reading()) {
        // A null handle is written as an empty array, so the key is present either way.
        json[name] = list ? Engine::Json(*list) : Engine::Json::array();
        return;
    }
    // Data that is not an object, or lacks the key, leaves the list as it was.
    if (!json.is_object()) return;
    auto it = json.find(name);
    if (it == json.end()) return;
    // Decoding goes into a local first, so a throw leaves the record's own list unchanged.
    std::vector<int> items;
    try {
        f.Decode(*it, items);
    } catch (const Engine::FieldError& e) {
        // Puts the key in front of the reason. A reason that starts with an index is joined
        // directly, as in "name[2]", and other reasons get ": " in between.
        throw Engine::FieldError(std::string(name) + (e.what()[0] == '[' ? "" : ": ") + e.what());
    }
    list = std::make_shared<std::vector<int>>(std::move(items));
}

// A null handle gets a new list, so the handle is non-null afterwards in both cases.
void EmptyInPlace(PlayerData::ItemList& list) {
    if (list)
        list->clear();
    else
        list = std::make_shared<std::vector<int>>();
}

}  // namespace

// After this call, ResetData on either record also empties the wardrobe lists seen by the other,
// whereas the star and world vectors stay independent.
void PlayerData::CopyData(const PlayerData& loadedData) {
    UnlockedLevels = loadedData.UnlockedLevels;
    StarsEarned = loadedData.StarsEarned;
    MusicVolume = loadedData.MusicVolume;
    FXVolume = loadedData.FXVolume;
    Vibration = loadedData.Vibration;
    Mute = loadedData.Mute;
    AdsEnabled = loadedData.AdsEnabled;
    Tutorial = loadedData.Tutorial;
    userName = loadedData.userName;
    PreviousDate = loadedData.PreviousDate;
    UnlockedWardrobeItems = loadedData.UnlockedWardrobeItems;
    EquippedWardrobeItems = loadedData.EquippedWardrobeItems;
    LevelStars = loadedData.LevelStars;
    IntroducedWorlds = loadedData.IntroducedWorlds;
}

void PlayerData::ResetData() {
    UnlockedLevels = 0;
    StarsEarned = 0;
    MusicVolume = 0;
    FXVolume = 0;
    Vibration = true;
    Mute = false;
    AdsEnabled = true;
    Tutorial = true;
    userName.clear();
    PreviousDate.clear();
    EmptyInPlace(UnlockedWardrobeItems);
    EmptyInPlace(EquippedWardrobeItems);
    LevelStars.clear();
    IntroducedWorlds.clear();
}

int PlayerData::BestStars(int levelIndex) const {
    if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= LevelStars.size()) return 0;
    // A negative entry, which a loaded save could hold, counts as no stars.
    return std::max(0, LevelStars[static_cast<size_t>(levelIndex)]);
}

void PlayerData::RecordStars(int levelIndex, int stars) {
    // The save stays small: a level index far beyond any table is not worth a huge array.
    if (levelIndex < 0 || levelIndex > MaxRecordedLevel || stars <= BestStars(levelIndex)) return;
    // Levels skipped over are filled with 0. With LevelStars {3}, recording 1 star for level 2
    // grows it to {3, 0, 0} and then stores {3, 0, 1}.
    if (LevelStars.size() <= static_cast<size_t>(levelIndex)) LevelStars.resize(static_cast<size_t>(levelIndex) + 1, 0);
    LevelStars[static_cast<size_t>(levelIndex)] = stars;
}

bool PlayerData::WorldIntroduced(int world) const {
    return std::find(IntroducedWorlds.begin(), IntroducedWorlds.end(), world) != IntroducedWorlds.end();
}

void PlayerData::MarkWorldIntroduced(int world) {
    if (!WorldIntroduced(world)) IntroducedWorlds.push_back(world);
}

// The sum is formed in long long because two ints could overflow. 999,999,990 plus 20 gives
// 999,999,999, and 5 minus 8 gives 0. A total of 1,000,000,005 raises the ceiling to itself, so
// minus 3 gives 1,000,000,002.
int PlayerData::AddStars(int total, long long amount) {
    long long sum = static_cast<long long>(total) + amount;
    long long top = std::max<long long>(MaxStars, total);
    return static_cast<int>(std::clamp<long long>(sum, 0, top));
}

// The quoted names are the keys in stored saves, so renaming one loses the value saved under the
// old name.
void PlayerData::Fields(Engine::FieldVisitor& f) {
    f("UnlockedLevels", UnlockedLevels);
    f("StarsEarned", StarsEarned);
    f("MusicVolume", MusicVolume);
    f("FXVolume", FXVolume);
    f("Vibration", Vibration);
    f("Mute", Mute);
    f("AdsEnabled", AdsEnabled);
    f("Tutorial", Tutorial);
    f("userName", userName);
    f("PreviousDate", PreviousDate);
    ListField(f, "UnlockedWardrobeItems", UnlockedWardrobeItems);
    ListField(f, "EquippedWardrobeItems", EquippedWardrobeItems);
    f("LevelStars", LevelStars);
    f("IntroducedWorlds", IntroducedWorlds);
}

}  // namespace Vintrel
