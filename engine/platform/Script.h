#pragma once
/// Scripted input for headless runs: JSON lines, each {"at": seconds since start, <one action>}:
///   "press": [x, y]   "move": [x, y] (+ "over": seconds, moved in steps)   "release": true
///   "tap": [x, y]     "click": "ObjectName" (press and release at the centre of a UI element)
///   "key": "E"        "screenshot": "FILE.png"
/// Coordinates are window pixels of the portrait window, origin top left.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct ScriptAction {
    enum class Kind { Press, Move, Release, Tap, Click, Key, Screenshot } kind = Kind::Press;
    double at = 0;
    Vec2 point;
    /// A press's world point, when a replay knows it (see Input::PointerEvent::world).
    std::optional<Vec2> world;
    double over = 0;
    std::string text;  // click target, key name, screenshot file
};

/// Parses a whole script; nullopt with `error` ("line N: ...") on a malformed line.
std::optional<std::vector<ScriptAction>> ParseScript(const std::string& text, std::string* error);

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptAction> actions);

    /// Feeds Input with everything due at `realTime` (seconds since start).
    void Update(double realTime);
    bool Finished() const { return next >= actions.size() && !moving; }
    /// Moves the point of an action not yet fed (a replay placing a touch where the world lies).
    void SetPoint(size_t index, Vec2 point) {
        if (index >= next && index < actions.size()) actions[index].point = point;
    }
    /// Gives a press not yet fed the world point it lands on.
    void SetWorldPoint(size_t index, Vec2 world) {
        if (index >= next && index < actions.size()) actions[index].world = world;
    }

    /// Where a UI element named so sits on screen (set by the UI layer).
    using Locator = std::function<std::optional<Vec2>(const std::string& name)>;
    static void SetLocator(Locator locator);
    /// Writes the current frame as PNG (set by the renderer); returns false on failure.
    using Screenshotter = std::function<bool(const std::string& file)>;
    static void SetScreenshotter(Screenshotter shot);
    /// Screenshots asked for but not yet taken (taken after the frame is drawn).
    static std::vector<std::string> TakePendingScreenshots();
    static bool TakeScreenshot(const std::string& file);

private:
    void Run(const ScriptAction& a);
    std::vector<ScriptAction> actions;
    size_t next = 0;
    bool moving = false;
    Vec2 moveFrom, moveTo;
    double moveStart = 0, moveEnd = 0;
    bool releasePending = false;  // a tap releases in the next frame
    Vec2 releaseAt;
    std::vector<std::string> keysDown;  // scripted keys come up in the next frame
};

}  // namespace Engine
