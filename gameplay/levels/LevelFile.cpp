#include "gameplay/levels/LevelFile.h"

#include <cstdio>
#include <set>

#include "engine/assets/Assets.h"

namespace Vintrel {

namespace {
bool IsTriggerType(const std::string& t) { return t == "end" || t == "none" || t == "star" || t == "tip"; }
std::string Where(const HoldSpec& h) { return "hold \"" + h.id + "\""; }
}  // namespace

void TriggerSpec::Fields(Engine::FieldVisitor& f) {
    f("type", type);
    f("data", data);
    f("once", once);
}

void HoldSpec::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    f("kind", kind);
    f("position", position);
    f("radius", radius);
    f("length", length);
    f("rotation", rotation);
    f("frictionLimit", frictionLimit);
    f("trigger", trigger);
}

void AreaSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
}

void TriggerAreaSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
    f("trigger", trigger);
}

void BackdropSpec::Fields(Engine::FieldVisitor& f) {
    f("sky", sky);
    f("wall", wall);
    f("wallTint", wallTint);
}

void LevelFile::Fields(Engine::FieldVisitor& f) {
    f("title", title);
    f("levelIndex", levelIndex);
    f("numberOfGrip", numberOfGrip);
    f("previousScene", previousScene);
    f("backdrop", backdrop);
    f("cameraMin", cameraMin);
    f("cameraMax", cameraMax);
    f("start", start);
    f("holds", holds);
    f("ground", ground);
    f("water", water);
    f("stars", stars);
    f("triggers", triggers);
}

const HoldSpec* LevelFile::FindHold(const std::string& id) const {
    for (const HoldSpec& h : holds)
        if (h.id == id) return &h;
    return nullptr;
}

std::optional<Engine::Vec2> LevelFile::EndPosition() const {
    for (const HoldSpec& h : holds)
        if (h.trigger && h.trigger->type == "end") return h.position;
    for (const TriggerAreaSpec& t : triggers)
        if (t.trigger.type == "end") return t.position;
    return std::nullopt;
}

std::vector<std::string> LevelFile::Problems() const {
    std::vector<std::string> out;
    if (numberOfGrip < 1) out.push_back("numberOfGrip must be at least 1");
    if (previousScene.sceneName.empty()) out.push_back("previousScene has no sceneName");
    if (cameraMax.x <= cameraMin.x || cameraMax.y <= cameraMin.y) out.push_back("camera bounds are empty");
    std::set<std::string> ids;
    int ends = 0;
    for (const HoldSpec& h : holds) {
        if (h.id.empty())
            out.push_back("a hold has no id");
        else if (!ids.insert(h.id).second)
            out.push_back("two holds are called \"" + h.id + "\"");
        if (h.kind != "plain" && h.kind != "slippery" && h.kind != "trigger")
            out.push_back(Where(h) + " has an unknown kind \"" + h.kind + "\"");
        if (h.kind == "trigger" && !h.trigger) out.push_back(Where(h) + " is a trigger hold without a trigger");
        if (h.trigger && !IsTriggerType(h.trigger->type))
            out.push_back(Where(h) + " has an unknown trigger type \"" + h.trigger->type + "\"");
        if (h.trigger && h.trigger->type == "end") ++ends;
        if (h.position.x < cameraMin.x || h.position.x > cameraMax.x || h.position.y < cameraMin.y ||
            h.position.y > cameraMax.y)
            out.push_back(Where(h) + " lies outside the camera bounds");
    }
    for (const TriggerAreaSpec& t : triggers) {
        if (!IsTriggerType(t.trigger.type))
            out.push_back("a trigger area has an unknown type \"" + t.trigger.type + "\"");
        if (t.trigger.type == "end") ++ends;
    }
    if (ends != 1) out.push_back("a level needs exactly one end trigger, found " + std::to_string(ends));
    const HoldSpec* first = FindHold(start);
    if (!first)
        out.push_back("the start hold \"" + start + "\" does not exist");
    else if (first->kind == "trigger")
        out.push_back("the start hold cannot be a trigger hold");
    return out;
}

std::string LevelFilePath(int levelIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/Level%02d.json", levelIndex);
    return name;
}

std::optional<LevelFile> LoadLevelFile(const std::string& relativePath, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelFile> {
        if (error) *error = relativePath + ": " + why;
        return std::nullopt;
    };
    std::optional<Engine::Json> json = Engine::Assets::LoadJson(relativePath);
    if (!json) return fail("missing or not JSON");
    LevelFile level;
    try {
        Engine::FromJsonInPlace(*json, level);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::vector<std::string> problems = level.Problems();
    if (!problems.empty()) return fail(problems.front());
    return level;
}

}  // namespace Vintrel
