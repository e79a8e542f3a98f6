/*
 * Turns a command line into AppOptions and runs the program from them: parsing, window and
 * renderer setup, the frame loop and teardown. AddGameOption fills a shared table that both
 * ParseCommandLine and UsageText read, so game options must be declared before the command line is
 * parsed. App::Run opens the trace, script, window and renderer in that order, calls boot, then
 * hands MainLoop a function that runs one frame per call and returns false to stop. That function
 * reaches the App through its captured this, so the App must outlive the loop.
 */
#include "engine/platform/App.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/http/Http.h"
#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Script.h"
#include "engine/platform/Trace.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"

namespace Engine {
namespace {
App* current = nullptr;

/// Milliseconds since the kernel started this process (so loading and linking the libraries
/// count), from its start time in /proc/self/stat; it keeps whole clock ticks, so the figure can
/// read up to one tick (10 ms) long, never short. Without /proc: since static initialisation.
double MillisecondsSinceProcessStart() {
    static const auto fallbackStart = std::chrono::steady_clock::now();
    auto fallback = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - fallbackStart).count();
    };
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return fallback();
    char buffer[1024];
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    // The name (field 2) may hold spaces and parentheses: count fields from its last ')'.
    const char* p = std::strrchr(buffer, ')');
    if (!p) return fallback();
    unsigned long long startTicks = 0;
    // Each space opens the next field, so the start time, field 22, follows the 20th space after
    // the ')'. If the text ends sooner, field stays below 22 and the fallback is used.
    int field = 2;
    for (const char* c = p + 1; *c && field < 22; ++c)
        if (*c == ' ') {
            ++field;
            if (field == 22) startTicks = std::strtoull(c + 1, nullptr, 10);
        }
    long hz = sysconf(_SC_CLK_TCK);
    // The kernel counts the start time from boot with suspended time included, so it is compared
    // with CLOCK_BOOTTIME. CLOCK_MONOTONIC stands still during suspend and would make the figure
    // too small.
    timespec now{};
    if (field != 22 || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return fallback();
    double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    // At 100 ticks a second, start tick 250000 is 2500000 ms after boot; if the clock now reads
    // 2500300 ms, the result is 300.
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(hz);
}
// Called for its side effect: the first call fixes fallbackStart. Without it the fallback would
// count from the first request inside Run and read about 0 ms.
const bool startNoted = (MillisecondsSinceProcessStart(), true);
// A script of pointer events for hours of play stays far below this.
constexpr size_t MaxScriptBytes = size_t{16} << 20;

struct GameOptionInfo {
    std::string valueName, help;
};
// The map is a function-local static, built on first use, so AddGameOption can run from a static
// initialiser in another source file whatever the initialisation order.
std::map<std::string, GameOptionInfo>& GameOptions() {
    static std::map<std::string, GameOptionInfo> options;
    return options;
}

// Succeeds only when the whole string is a number: "1.5x", " 2" and "" are refused. "nan" and
// "inf" do parse, so callers check the range themselves.
bool ParseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

bool AddGameOption(const std::string& name, const std::string& valueName, const std::string& help) {
    GameOptions()[name] = {valueName, help};
    return true;
}

std::string GameOption(const std::string& name) {
    App* app = App::Current();
    if (!app) return "";
    auto it = app->Options().gameOptions.find(name);
    return it == app->Options().gameOptions.end() ? "" : it->second;
}

std::string UsageText() {
    std::string game;
    for (const auto& [name, info] : GameOptions()) {
        std::string head = "  --" + name + (info.valueName.empty() ? "" : " " + info.valueName);
        // Pads the head to 22 columns so the help texts line up. A longer head, say 25 characters,
        // grows to 26, which keeps at least one space before the help.
        head.resize(std::max<size_t>(head.size() + 1, 22), ' ');
        game += head + info.help + "\n";
    }
    return "usage: cragline [options]\n"
           "  --headless          run without a window or sound device, on a simulated clock\n"
           "  --data-dir DIR      keep saves and preferences in DIR\n"
           "  --seed N            seed the random generator\n"
           "  --seconds S         stop after S seconds of (simulated) real time\n"
           "  --script FILE       scripted input (JSON lines)\n"
           "  --trace FILE        write the event trace (JSON lines)\n"
           "  --scene NAME        start in scene NAME instead of the splash\n"
           "  --frame-dt S        headless: real seconds per frame (default 1/120)\n"
           "  --startup-report    print the milliseconds from start to the first drawn frame, as the\n"
           "                      last line (and stop there unless --seconds is given)\n"
           "  --frame-times       with --trace: each frame's working time in ms, as \"frame\" records\n"
           "  --help              this text\n" +
           game;
}

std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& msg) -> std::optional<AppOptions> {
        if (error) *error = msg;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it starts with and steps i past it, so the loop doesn't
        // read it again as an option. "--seconds -1" therefore reaches the range check and is
        // refused there.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--startup-report")
            o.startupReport = true;
        else if (a == "--frame-times")
            o.frameTimes = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
        } else if (a == "--trace") {
            if (!value(o.trace) || o.trace.empty()) return fail("--trace needs a file");
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a name");
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v)) return fail("--seed needs a number");
            // from_chars into an unsigned type refuses "-5" and values above 64 bits through r.ec;
            // the end check refuses leftovers such as the ".5" of "1.5".
            auto r = std::from_chars(v.data(), v.data() + v.size(), s);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size())
                return fail("--seed needs a whole number, got " + v);
            o.seed = s;
        } else if (a == "--seconds") {
            // Written as !(in range) so that "nan", which fails every comparison, is refused too.
            if (!value(v) || !ParseDouble(v, o.seconds) || !(o.seconds >= 0))
                return fail("--seconds needs a number >= 0");
        } else if (a == "--frame-dt") {
            double dt;
            // The order of the tests matters: dt has no value until ParseDouble succeeds, and the
            // || chain stops before reading it otherwise.
            if (!value(v) || !ParseDouble(v, dt) || !(dt > 0 && dt <= 0.25))
                return fail("--frame-dt needs a number in (0, 0.25]");
            o.frameDt = static_cast<float>(dt);
        } else if (a.rfind("--", 0) == 0 && GameOptions().count(a.substr(2))) {
            // Reached only when no built-in option matched, so a built-in name wins over a game
            // option of the same name. A repeated option keeps its last value.
            if (GameOptions()[a.substr(2)].valueName.empty()) {
                o.gameOptions[a.substr(2)] = "1";  // a switch: present or not
                continue;
            }
            if (!value(v)) return fail(a + " needs a value");
            o.gameOptions[a.substr(2)] = v;
        } else
            return fail("unknown option " + a);
    }
    return o;
}

// Registered here rather than in Run, so Current and GameOption already work while boot runs.
App::App(AppOptions o) : options(std::move(o)) { current = this; }
App::~App() {
    Renderer::Destroy();  // its textures belong to the window
    window.reset();
    Trace::Close();
    // Another App constructed later has replaced the pointer, and then it must stay.
    if (current == this) current = nullptr;
}

App* App::Current() { return current; }

// Only records the request. The frame in progress runs on, and the loop stops at the start of the
// next one, unless another condition ends it sooner.
void App::Quit(int code) {
    quitting = true;
    exitCode = code;
}

// Returns 2 when the trace or script can't be used, 1 when the window or boot fails, and otherwise
// exitCode, which Quit or a failed trace may have set. The early returns skip the scene reset and
// the HTTP shutdown at the end.
int App::Run(const std::function<bool()>& boot) {
    if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
    // Tests whether a seed was given, not its value, so "--seed 0" is a fixed seed too.
    Random::InitState(options.seed ? *options.seed : std::random_device{}());
    if (!options.trace.empty() && !Trace::Open(options.trace)) {
        Console::Error("cannot write trace file " + options.trace);
        return 2;
    }
    std::unique_ptr<ScriptPlayer> script;
    if (!options.script.empty()) {
        std::string text, error;
        if (!SafeFile::ReadAll(options.script, text, &error, MaxScriptBytes)) {
            Console::Error("cannot read script: " + error);
            return 2;
        }
        auto actions = ParseScript(text, &error);
        if (!actions) {
            Console::Error("script " + options.script + ": " + error);
            return 2;
        }
        script = std::make_unique<ScriptPlayer>(std::move(*actions));
    }

    std::string error;
    window = Window::Open(options.headless, Screen::DefaultWidth, Screen::DefaultHeight, &error);
    if (!window) {
        Console::Error("cannot open the window: " + error);
        return 1;
    }
    Renderer::Create(*window, options.headless);
    {
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        Renderer* r = Renderer::Get();
        Trace::Write("window", Json{{"width", Screen::Width()},
                                    {"height", Screen::Height()},
                                    {"drawable_width", w},
                                    {"drawable_height", h},
                                    {"renderer", r ? r->BackendName() : "none"}});
    }
    if (!boot()) return 1;

    // The frame function owns its state: in a browser this function's stack frame is reused once
    // the loop is handed over, so nothing here may refer to its locals.
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // A shared_ptr keeps the frame function copyable, as std::function requires; capturing the
    // unique_ptr would make it move-only.
    std::shared_ptr<ScriptPlayer> player = std::move(script);
    MainLoop::Run([this, freq, player, last = SDL_GetPerformanceCounter(), soundsQueued = false]() mutable {
        Clock& clock = Time();
        if (quitting) return false;
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        Input::NewFrame();
        if (!window->PumpEvents()) return false;
        float realDt = options.frameDt;
        if (!options.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            // With fixedFrameTime the measured delta is ignored, but last is still refreshed below
            // because the pacing at the end of the frame measures from it.
            if (!options.fixedFrameTime) realDt = static_cast<float>(static_cast<double>(now - last) / freq);
            last = now;
        }
        // Plays the script up to the time this frame advances to, before the frame runs, so input
        // due within the frame is seen by it and not one frame late.
        if (player) player->Update(clock.RealTimeSinceStart() + realDt);
        Loop().Frame(realDt);
        window->Show();  // after the first frame has been drawn
        // Sounds are decoded behind the splash, not before its first frame.
        if (!soundsQueued) {
            AudioClip::DecodeInBackground();
            soundsQueued = true;
        }
        // startupMs is negative until the first frame has been measured, so this block runs once.
        if (options.startupReport && startupMs < 0) {
            // Headless runs draw on demand: this frame is drawn now, as a window would show it.
            if (Renderer* r = Renderer::Get()) r->DrawNow();
            startupMs = MillisecondsSinceProcessStart();
            Trace::Write("startup", {{"first_frame_ms", startupMs}});
            if (options.seconds < 0) return false;
        }
        for (const auto& file : ScriptPlayer::TakePendingScreenshots()) ScriptPlayer::TakeScreenshot(file);
        if (options.frameTimes)
            Trace::Write("frame", {{"ms", 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq}});
        // Checked every frame, so a long run ends with code 2 soon after the trace stops being
        // writable.
        if (Trace::Failed()) {
            Console::Error("cannot write trace file " + options.trace);
            exitCode = 2;
            return false;
        }
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame. With --seconds 0 the first frame still runs, since the test comes after it.
        if (options.seconds >= 0 && clock.RealTimeSinceStart() + 1e-9 >= options.seconds) return false;
        // Sleeps only when nothing else sets the rhythm: not headless, no pacing by the main loop,
        // no vsync, and a target rate above 0.
        if (!options.headless && !MainLoop::PacesFrames() && clock.VSyncCount() == 0 && clock.TargetFrameRate() > 0) {
            // Pace the frame to the target rate; the measured delta above absorbs any error.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
            double budget = 1.0 / clock.TargetFrameRate();
            // At a target of 60 the budget is 16.67 ms; after 10 ms of work the delay is 6 ms, as
            // the fraction is cut off.
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
        return true;
    });
    Scenes().Reset();
    Http::Shutdown();  // pending requests are dropped with the game that sent them
    if (options.startupReport) {
        // stderr is flushed first and the figure printed after the teardown above, so that it
        // comes last. It reads -1.0 if the loop ended before a first frame was measured.
        std::fflush(stderr);
        std::printf("%.1f\n", startupMs);
        std::fflush(stdout);
    }
    return exitCode;
}

}  // namespace Engine
