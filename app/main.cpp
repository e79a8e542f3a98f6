// Cragline: the game's entry point.
#include <cstdio>

#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/Window.h"
#include "gameplay/levels/LevelBot.h"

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
    if (!options->headless && !Engine::Window::DisplayAvailable()) {
        std::fprintf(stderr,
                     "cragline: no display found; run headless instead: build/cragline --headless --seconds 10\n");
        return 1;
    }
    // A stored solution replays on the frames it was found on, in a window as headless.
    if (options->gameOptions.count("autoplay")) options->fixedFrameTime = true;
    Engine::App app(*options);
    return app.Run([&] {
        // "--solve N": the level bot searches and stores solutions instead of playing.
        if (auto solve = options->gameOptions.find("solve"); solve != options->gameOptions.end()) {
            app.Quit(Vintrel::LevelBot::SolveFromCommandLine(solve->second));
            return true;
        }
        std::string first = options->scene.empty() ? "Splash" : options->scene;
        return Engine::Scenes().LoadScene(first);
    });
}
