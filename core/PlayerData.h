#pragma once
/// The player's saved progress and settings, written whole to "playerData.mm".
///
/// The two item lists are shared handles: CopyData takes the loaded lists over by reference, and
/// ResetData empties them in place, so every holder of a list sees the change. Plain copies of a
/// PlayerData share the lists in the same way. In JSON they are plain arrays of item ids.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Vintrel {

class PlayerData {
public:
    using ItemList = std::shared_ptr<std::vector<int>>;

    /// Most stars a player can hold; sums stop there instead of wrapping (nine digits fit the HUD).
    static constexpr int MaxStars = 999'999'999;
    /// `total` + `amount`, kept within 0..MaxStars (a total already above stays where it is
    /// unless it shrinks).
    static int AddStars(int total, long long amount);
    /// Highest levelIndex whose best stars are kept.
    static constexpr int MaxRecordedLevel = 999;

    int UnlockedLevels = 0;
    int StarsEarned = 0;
    int MusicVolume = 0;  // attenuation in dB; 0 is full volume, -80 silent
    int FXVolume = 0;
    bool Vibration = true;
    bool Mute = false;
    bool AdsEnabled = true;
    bool Tutorial = true;  // the tutorial is still to be played
    std::string userName;
    std::string PreviousDate;
    ItemList UnlockedWardrobeItems = std::make_shared<std::vector<int>>();
    ItemList EquippedWardrobeItems = std::make_shared<std::vector<int>>();  // in the order equipped
    /// Best stars picked up in a won run of each level, by levelIndex (absent in older saves).
    std::vector<int> LevelStars;
    /// Worlds (by position in the worlds table) whose intro the player has seen.
    std::vector<int> IntroducedWorlds;

    int BestStars(int levelIndex) const;
    /// Keeps `stars` as the level's best when it beats the one stored.
    void RecordStars(int levelIndex, int stars);
    bool WorldIntroduced(int world) const;
    void MarkWorldIntroduced(int world);

    /// Copies every field from `loadedData`; this record then shares the loaded lists.
    void CopyData(const PlayerData& loadedData);
    /// A new player: every field to its starting value, the lists emptied in place.
    void ResetData();

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
