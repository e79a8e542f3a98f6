#pragma once
/// The application: command line, window (or headless platform), the frame loop and its pacing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Window;

struct AppOptions {
    bool headless = false;
    std::string dataDir;
    std::optional<uint64_t> seed;
    double seconds = -1;  // stop after this much (simulated) real time; <0 runs until closed
    std::string script;
    std::string trace;
    std::string scene;              // start here instead of the first scene
    float frameDt = 1.0f / 120.0f;  // headless: real time per frame
    /// In a window too, every frame counts frameDt (still paced to real time): replays that must
    /// see the same frames as headless ones.
    bool fixedFrameTime = false;
    bool help = false;
    /// Print, as the last line, the milliseconds from process start to the first drawn frame.
    bool startupReport = false;
    /// Writes each frame's working time into the trace ("frame" records, milliseconds).
    bool frameTimes = false;
    /// Values of the game's own options ("--dress 0,7,12" gives {"dress": "0,7,12"}).
    std::map<std::string, std::string> gameOptions;
};

/// Declares a game option "--NAME VALUE" that ParseCommandLine accepts and UsageText lists; the
/// game reads it back from AppOptions::gameOptions. An empty `valueName` makes a switch
/// ("--autoplay") that takes no value and reads back as "1". Returns true so it can initialise a static.
bool AddGameOption(const std::string& name, const std::string& valueName, const std::string& help);
/// The value given for a game option in the running app, or "" when none (or no app runs).
std::string GameOption(const std::string& name);

/// Parses argv; nullopt with `error` on a bad option.
std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, std::string* error);
std::string UsageText();

class App {
public:
    explicit App(AppOptions options);
    ~App();

    /// Opens the platform, calls `boot` (register the game, load the first scene), runs frames
    /// until the window closes, --seconds pass or Quit is called. Returns the exit code.
    int Run(const std::function<bool()>& boot);
    void Quit(int code = 0);

    const AppOptions& Options() const { return options; }
    Window* GetWindow() const { return window.get(); }
    static App* Current();
    /// Milliseconds from process start to the end of the first drawn frame; -1 until then.
    double StartupMilliseconds() const { return startupMs; }

private:
    AppOptions options;
    std::unique_ptr<Window> window;
    bool quitting = false;
    int exitCode = 0;
    double startupMs = -1;
};

}  // namespace Engine
