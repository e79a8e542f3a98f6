#include "gameplay/levels/LevelSolution.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Assets.h"

namespace Vintrel::LevelSolution {

std::string PathFor(int levelIndex) {
    char name[40];
    std::snprintf(name, sizeof name, "levels/Level%02d.solution.jsonl", levelIndex);
    return name;
}

std::optional<std::vector<Engine::ScriptAction>> Load(int levelIndex, std::string* error) {
    std::string path = PathFor(levelIndex);
    std::optional<std::string> text = Engine::Assets::ReadText(path);
    if (!text) {
        if (error) *error = path + ": no stored solution";
        return std::nullopt;
    }
    std::string why;
    auto actions = Engine::ParseScript(*text, &why);
    if (!actions && error) *error = path + ": " + why;
    return actions;
}

std::string Text(const std::vector<Engine::ScriptAction>& actions) {
    std::string out;
    char line[96];
    for (const Engine::ScriptAction& a : actions) {
        switch (a.kind) {
            case Engine::ScriptAction::Kind::Press:
                std::snprintf(line, sizeof line, "{\"at\":%.4f,\"press\":[%g,%g]}\n", a.at, a.point.x, a.point.y);
                break;
            case Engine::ScriptAction::Kind::Move:
                std::snprintf(line, sizeof line, "{\"at\":%.4f,\"move\":[%g,%g]}\n", a.at, a.point.x, a.point.y);
                break;
            case Engine::ScriptAction::Kind::Release:
                std::snprintf(line, sizeof line, "{\"at\":%.4f,\"release\":true}\n", a.at);
                break;
            default:
                continue;  // solutions hold touches only
        }
        out += line;
    }
    return out;
}

HoldFreeClimb HoldFreeGestures(const std::vector<Engine::ScriptAction>& climb, float holdTime) {
    using Kind = Engine::ScriptAction::Kind;
    constexpr double Frame = 1.0 / 120.0;
    auto action = [](Kind kind, double at, Engine::Vec2 point) {
        Engine::ScriptAction a;
        a.kind = kind;
        a.at = at;
        a.point = point;
        return a;
    };
    // The other mode's hold starts in the frame its timer, summed as the input sums it (the
    // press frame counted), passes the hold time: that many frames after the press, less one.
    int holdFrames = 0;
    for (float held = 0; held <= holdTime && holdFrames < 100000; ++holdFrames) held += static_cast<float>(Frame);
    holdFrames = std::max(holdFrames - 1, 0);
    HoldFreeClimb result;
    std::vector<Engine::ScriptAction>& out = result.actions;
    for (size_t k = 0; k < climb.size(); ++k) {
        if (climb[k].kind != Kind::Press) continue;
        size_t end = k + 1;
        while (end < climb.size() && climb[end].kind == Kind::Move) ++end;
        double aimAt = climb[k].at + holdFrames * Frame;
        // A drag that began before the hold would have started still comes after the touch.
        if (k + 1 < end) aimAt = std::min(aimAt, climb[k + 1].at - Frame);
        // The camera may move while the other mode waits for its hold: the touch keeps the
        // press's world point, where that mode's swing aims from.
        result.anchors.push_back({out.size(), climb[k].at});
        out.push_back(action(Kind::Press, aimAt, climb[k].point));
        Engine::Vec2 finger = climb[k].point;
        double last = aimAt;
        for (size_t m = k + 1; m < end; ++m) {
            out.push_back(climb[m]);
            finger = climb[m].point;
            last = climb[m].at;
        }
        double letGo = end < climb.size() ? climb[end].at : last + 2 * Frame;
        double lift = std::max(last, letGo - 2 * Frame);
        // The tap ends in the stored release's frame, even when the finger last moved just
        // before it: then the tap's touch and release share that frame.
        double tap = std::min(lift + Frame, letGo);
        out.push_back(action(Kind::Release, lift, finger));
        out.push_back(action(Kind::Press, tap, finger));
        out.push_back(action(Kind::Release, letGo, finger));
        k = end;
    }
    return result;
}

}  // namespace Vintrel::LevelSolution
