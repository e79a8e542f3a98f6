/*
 * Turns lines of JSON into timed actions and plays them as input. ParseScript sorts the actions by
 * time, and the player relies on that order as Update walks forward through the list, calling Run
 * for those that are due. Taps, clicks and keys are released by the Update after the one that
 * pressed them. Screenshots are only queued, until TakePendingScreenshots collects their names.
 */
#include "engine/platform/Script.h"

#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/JsonReader.h"
#include "engine/platform/Console.h"
#include "engine/platform/Input.h"

namespace Engine {
namespace {
ScriptPlayer::Locator& locator() {
    static ScriptPlayer::Locator l;
    return l;
}
ScriptPlayer::Screenshotter& screenshotter() {
    static ScriptPlayer::Screenshotter s;
    return s;
}
std::vector<std::string>& pendingShots() {
    static std::vector<std::string> p;
    return p;
}

// Throws on anything but two numbers; the catch in ParseScript turns that into an error with the
// line number.
Vec2 ReadPoint(const Json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error("expected [x, y]");
    return {DecodeNumber<float>(j[0]), DecodeNumber<float>(j[1])};
}
}  // namespace

// The first bad line rejects the whole script. Blank lines are skipped but still counted, so the
// number in the error matches the text.
std::optional<std::vector<ScriptAction>> ParseScript(const std::string& text, std::string* error) {
    std::vector<ScriptAction> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        try {
            Json j = ParseJsonOrThrow(line);
            if (!j.is_object() || !j.contains("at") || !j["at"].is_number())
                throw std::runtime_error("needs a number \"at\"");
            ScriptAction a;
            a.kind = ScriptAction::Kind::Press;
            a.at = DecodeNumber<double>(j["at"]);
            // Each action key found adds one, so a line with "press" and "tap" gives 2 and a line
            // with only "at" gives 0; both are refused below.
            int actions = 0;
            if (j.contains("press")) {
                a.kind = ScriptAction::Kind::Press;
                a.point = ReadPoint(j["press"]);
                ++actions;
            }
            if (j.contains("move")) {
                a.kind = ScriptAction::Kind::Move;
                a.point = ReadPoint(j["move"]);
                // Without "over" the move takes no time, and Run jumps straight to the point.
                a.over = j.contains("over") ? DecodeNumber<double>(j["over"]) : 0.0;
                ++actions;
            }
            if (j.contains("release")) {
                a.kind = ScriptAction::Kind::Release;
                ++actions;
            }
            if (j.contains("tap")) {
                a.kind = ScriptAction::Kind::Tap;
                a.point = ReadPoint(j["tap"]);
                ++actions;
            }
            if (j.contains("click")) {
                a.kind = ScriptAction::Kind::Click;
                a.text = j["click"].get<std::string>();
                ++actions;
            }
            if (j.contains("key")) {
                a.kind = ScriptAction::Kind::Key;
                a.text = j["key"].get<std::string>();
                ++actions;
            }
            if (j.contains("screenshot")) {
                a.kind = ScriptAction::Kind::Screenshot;
                a.text = j["screenshot"].get<std::string>();
                ++actions;
            }
            if (actions != 1) throw std::runtime_error("needs exactly one action");
            out.push_back(std::move(a));
        } catch (const std::exception& e) {
            if (error) *error = "line " + std::to_string(number) + ": " + e.what();
            return std::nullopt;
        }
    }
    // The sort is stable, so a press and a release both at 1.0 keep the order in which they were
    // written.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.at < b.at; });
    return out;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> a) : actions(std::move(a)) {}

void ScriptPlayer::SetLocator(Locator l) { locator() = std::move(l); }
void ScriptPlayer::SetScreenshotter(Screenshotter s) { screenshotter() = std::move(s); }

// The exchange leaves an empty list behind, so each queued name is handed out once.
std::vector<std::string> ScriptPlayer::TakePendingScreenshots() { return std::exchange(pendingShots(), {}); }

bool ScriptPlayer::TakeScreenshot(const std::string& file) {
    if (!screenshotter()) {
        Console::Warning("screenshot " + file + " skipped: nothing is drawn in this build");
        return false;
    }
    return screenshotter()(file);
}

// The order matters: what the last call pressed is let go, a running move advances, and then the
// due actions run. A long frame may run several of them, and the slack of 1e-9 admits an action
// that rounding in the clock would otherwise delay by a frame.
void ScriptPlayer::Update(double realTime) {
    for (auto& k : keysDown) Input::KeyUp(k);
    keysDown.clear();
    // Must come before new actions: a tap due now would otherwise find the pointer still held.
    if (releasePending) {
        Input::PointerUp(releaseAt);
        releasePending = false;
    }
    if (moving) {
        // A move that starts at 2.0 and lasts 0.5 is halfway, t = 0.5, at 2.25. An end no later
        // than the start counts as finished, which also avoids dividing by zero.
        double t = moveEnd > moveStart ? (realTime - moveStart) / (moveEnd - moveStart) : 1.0;
        // Capped at 1 so that a late frame does not carry the pointer past its target.
        if (t >= 1) {
            t = 1;
            moving = false;
        }
        Vec2 p = moveFrom + (moveTo - moveFrom) * static_cast<float>(t);
        Input::PointerMove(p);
    }
    while (next < actions.size() && actions[next].at <= realTime + 1e-9) Run(actions[next++]);
}

void ScriptPlayer::Run(const ScriptAction& a) {
    switch (a.kind) {
        case ScriptAction::Kind::Press:
            Input::PointerDown(a.point, a.world);
            break;
        case ScriptAction::Kind::Move:
            if (a.over <= 0) {
                Input::PointerMove(a.point);
            } else {
                // Only recorded here; the pointer first moves in the next Update. The start is the
                // scripted time, not the frame's, so a late frame does not push back the end.
                moving = true;
                moveFrom = Input::PointerPosition();
                moveTo = a.point;
                moveStart = a.at;
                moveEnd = a.at + a.over;
            }
            break;
        case ScriptAction::Kind::Release:
            // Ends a running move where the pointer stands; otherwise later updates would go on
            // moving it after the release.
            moving = false;
            Input::PointerUp(Input::PointerPosition());
            break;
        case ScriptAction::Kind::Tap:
            Input::PointerDown(a.point);
            releasePending = true;
            releaseAt = a.point;
            break;
        case ScriptAction::Kind::Click: {
            // With no locator set the element counts as not found, and the script goes on after a
            // warning.
            std::optional<Vec2> at = locator() ? locator()(a.text) : std::nullopt;
            if (!at) {
                Console::Warning("script click: no UI element named " + a.text);
                break;
            }
            Input::PointerDown(*at);
            releasePending = true;
            releaseAt = *at;
            break;
        }
        case ScriptAction::Kind::Key:
            Input::KeyDown(a.text);
            keysDown.push_back(a.text);
            break;
        case ScriptAction::Kind::Screenshot:
            pendingShots().push_back(a.text);
            break;
    }
}

}  // namespace Engine
