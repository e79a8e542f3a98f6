#include "gameplay/levels/LevelSolution.h"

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

}  // namespace Vintrel::LevelSolution
