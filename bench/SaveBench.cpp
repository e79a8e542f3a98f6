// Save and load of a well-progressed player: the cost of every save point and of start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"

using namespace Vintrel;

namespace {

/// A private data folder for the run, removed afterwards; console lines are dropped.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cragline-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs the string's
        // own buffer. If it fails, the throw leaves the constructor before the folder or the sink
        // is changed, and no destructor runs.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        Engine::DataFolder::Set(path);
        previousSink = Engine::Console::SetSink([](Engine::ConsoleLevel, const std::string&) {});
    }
    ~BenchFolder() {
        Engine::Console::SetSink(std::move(previousSink));
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

private:
    std::string path;
    Engine::Console::Sink previousSink;
};

/// Forty levels in, most of the shop bought, a full outfit on.
PlayerData SeasonedPlayer() {
    PlayerData data;
    data.UnlockedLevels = 40;
    data.StarsEarned = 12345;
    data.MusicVolume = -12;
    data.FXVolume = -6;
    data.Tutorial = false;
    // The name holds a two-byte UTF-8 letter, so the saved text is not plain ASCII.
    data.userName = "Zo\xC3\xAB the climber";
    data.PreviousDate = "2024-05-01T18:30:00";
    for (int id = 0; id < 120; ++id) data.UnlockedWardrobeItems->push_back(id);
    // Each equipped id lies within the 0 to 119 unlocked above.
    for (int id : {3, 17, 29, 44, 58, 71}) data.EquippedWardrobeItems->push_back(id);
    return data;
}

// The player is built once, outside the timed loop. Each iteration saves to the same name, so
// after the first one the file is already there.
void BM_SavePlayerData(benchmark::State& state) {
    BenchFolder folder;
    PlayerData data = SeasonedPlayer();
    for (auto _ : state) {
        bool saved = SaveSystem::SaveData("/game_data", "playerData.mm", data);
        if (!saved) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(saved);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMicrosecond);

void BM_LoadPlayerData(benchmark::State& state) {
    BenchFolder folder;
    // One untimed save gives every iteration the same file to read.
    if (!SaveSystem::SaveData("/game_data", "playerData.mm", SeasonedPlayer())) {
        state.SkipWithError("setup save failed");
        return;
    }
    for (auto _ : state) {
        // A new object each time keeps one load's items from being left over in the next; making
        // it is part of the measured time.
        PlayerData fresh;
        bool loaded = false;
        SaveSystem::LoadData<PlayerData>(
            &fresh, "/game_data", "playerData.mm", [&](PlayerData&) { loaded = true; }, nullptr);
        // The callback is the only sign of success used here, so a load that never calls it counts
        // as failed.
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(fresh.UnlockedWardrobeItems->data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadPlayerData)->Unit(benchmark::kMicrosecond);

}  // namespace
