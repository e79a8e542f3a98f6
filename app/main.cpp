// Cragline: the game's entry point.
#include <cstdio>
#include <optional>
#include <string>

#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/Window.h"
#include "gameplay/levels/LevelBot.h"

namespace {

/// "--level N" must name a level of the table; the error says which ones exist.
std::optional<std::string> LevelOptionError(const std::string& text) {
    // A file that fails to load leaves the table empty, so any number is then refused with the
    // "level table is empty" hint.
    Vintrel::LevelsDetails table;
    if (auto json = Engine::Assets::LoadJson("tables/levels.json")) Engine::FromJsonInPlace(*json, table);
    std::string known;
    for (const Vintrel::LevelInfo& info : table.levels)
        known += (known.empty() ? "" : ", ") + std::to_string(info.levelIndex);
    const std::string hint = known.empty() ? " (the level table is empty)" : " (levels: " + known + ")";
    // stoi stops at the first character that is no digit, so the count it read must equal the
    // whole length: "12" reads 2 of 2 and passes, "12a" reads 2 of 3 and is refused, "-1" fails
    // the sign test.
    size_t used = 0;
    int index = -1;
    try {
        index = std::stoi(text, &used);
    } catch (const std::exception&) {
        // Reached for text without a number and for one too large for int; zero makes the test
        // below refuse both.
        used = 0;
    }
    if (used == 0 || used != text.size() || index < 0)
        return "--level needs a level number, not \"" + text + "\"" + hint;
    if (!table.GetLevelInfo(index)) return "no level has the number " + text + hint;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = Engine::ParseCommandLine(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "cragline: %s\n%s", error.c_str(), Engine::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Engine::UsageText().c_str(), stdout);
        return 0;
    }
    // Checked before the App exists, so a missing display ends with code 1 and a hint; a bad
    // command line gives 2.
    if (!options->headless && !Engine::Window::DisplayAvailable()) {
        std::fprintf(stderr,
                     "cragline: no display found; run headless instead: build/cragline --headless --seconds 10\n");
        return 1;
    }
    // A stored solution replays on the frames it was found on, in a window as headless.
    if (options->gameOptions.count("autoplay")) options->fixedFrameTime = true;
    // fixedFrameTime has to be settled before this point, because the App is built from these
    // options.
    Engine::App app(*options);
    return app.Run([&] {
        // "--solve N": the level bot searches and stores solutions instead of playing.
        if (auto solve = options->gameOptions.find("solve"); solve != options->gameOptions.end()) {
            // The solver's result becomes the exit code, and no scene is loaded.
            app.Quit(Vintrel::LevelBot::SolveFromCommandLine(solve->second));
            return true;
        }
        if (auto level = options->gameOptions.find("level"); level != options->gameOptions.end())
            if (auto error = LevelOptionError(level->second)) {
                std::fprintf(stderr, "cragline: %s\n", error->c_str());
                app.Quit(2);
                return true;
            }
        // "--level" is only validated here; it does not change which scene opens first.
        std::string first = options->scene.empty() ? "Splash" : options->scene;
        return Engine::Scenes().LoadScene(first);
    });
}
