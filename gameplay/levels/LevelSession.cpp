/*
 * Plays a level frame by frame on a simulated clock. Opening resets the engine's shared state,
 * loads the scene and runs one frame for the level manager to set up; level time counts from that
 * set-up. Live touches wait in a queue until the next frame feeds, stamps and records them, while
 * a whole script goes through the process-wide TouchFeed. Since engine and feed are shared,
 * opening another session resets what an earlier one was playing.
 */
#include "gameplay/levels/LevelSession.h"

#include <cmath>

#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/TouchFeed.h"

namespace Vintrel {

namespace {
/// Sessions always start from the same random state, like a run with --seed.
constexpr uint64_t SessionSeed = 12345;
}  // namespace

std::optional<std::string> LevelSceneName(int levelIndex) {
    // The table read once for as long as the parsed file is kept (a retry or the next level
    // does not read it again).
    static std::shared_ptr<const Engine::Json> readFrom;
    static std::optional<LevelsDetails> table;
    std::shared_ptr<const Engine::Json> json = Engine::Assets::Shared("tables/levels.json");
    if (!json) return std::nullopt;
    if (json != readFrom) {
        // Kept before parsing, so a table that throws is not parsed again: lookups return nullopt
        // until Assets hands out another object. Holding the pointer also keeps the old document
        // alive, so a new one cannot take its address and pass for it.
        readFrom = json;
        table.emplace();
        try {
            Engine::FromJsonInPlace(*json, *table);
        } catch (const std::exception&) {
            table.reset();
        }
    }
    if (!table) return std::nullopt;
    const LevelInfo* info = table->GetLevelInfo(levelIndex);
    if (!info || info->levelScene.sceneName.empty()) return std::nullopt;
    return info->levelScene.sceneName;
}

// The feed outlives the session, so a script still running would go on into frames run later.
LevelSession::~LevelSession() { TouchFeed::Get().Stop(); }

// The lookup comes before the resets, so an unknown index leaves the running scene alone.
bool LevelSession::Open(int levelIndex, std::string* error) {
    std::optional<std::string> scene = LevelSceneName(levelIndex);
    if (!scene) {
        if (error) *error = "no level has levelIndex " + std::to_string(levelIndex);
        return false;
    }
    return OpenScene(*scene, error);
}

bool LevelSession::OpenScene(const std::string& sceneName, std::string* error) {
    Engine::Scenes().Reset();
    Engine::TestHooks::ResetAll();
    Engine::Time().Reset();
    Engine::Loop().Reset();
    Engine::Input::Reset();
    Engine::EventSystem::current().Reset();
    // Seeded after the resets and before the load, so scene start-up code already draws from the
    // fixed state.
    Engine::Random::InitState(SessionSeed);
    recorded.clear();
    pending.clear();
    frames = 0;
    if (!Engine::Scenes().LoadScene(sceneName) || !Manager()) {
        if (error) *error = "the level scene " + sceneName + " could not be loaded";
        return false;
    }
    Frame();  // the set-up frame
    return Manager() && Manager()->SetUpRealTime() >= 0;
}

LevelManager* LevelSession::Manager() const { return LevelManager::i; }

PlayerHandController* LevelSession::Climber() const {
    LevelManager* m = Manager();
    return m ? m->player.Get() : nullptr;
}

LevelContent* LevelSession::Content() const {
    Engine::Scene* scene = Engine::Scenes().GetActiveScene();
    if (!scene) return nullptr;
    for (auto& go : scene->Objects())
        if (auto* c = go->GetComponent<LevelContent>()) return c;
    return nullptr;
}

// While lastCollider is unset this gives the start hold, so a caller can compare before and after
// a swing from the first move on.
Engine::Collider2D* LevelSession::LastGrabbed() const {
    LevelManager* m = Manager();
    if (!m) return nullptr;
    if (Engine::Collider2D* c = m->lastCollider.Get()) return c;
    return m->startHold.Get();
}

// Without a set-up time the start is taken as now, which gives 0.
double LevelSession::LevelTime() const {
    LevelManager* m = Manager();
    double t0 = m && m->SetUpRealTime() >= 0 ? m->SetUpRealTime() : Engine::Time().RealTimeSinceStart();
    return Engine::Time().RealTimeSinceStart() - t0;
}

void LevelSession::Touch(Engine::ScriptAction::Kind kind, Engine::Vec2 point) {
    Engine::ScriptAction a;
    a.kind = kind;
    a.point = {std::round(point.x), std::round(point.y)};  // a finger lands on whole pixels
    pending.push_back(a);
}

void LevelSession::Press(Engine::Vec2 screen) { Touch(Engine::ScriptAction::Kind::Press, screen); }
void LevelSession::Move(Engine::Vec2 screen) { Touch(Engine::ScriptAction::Kind::Move, screen); }
// The empty point is only recorded: Frame lifts the finger wherever the pointer is by then.
void LevelSession::Release() { Touch(Engine::ScriptAction::Kind::Release, {}); }

void LevelSession::PlayScript(std::vector<Engine::ScriptAction> actions) {
    LevelManager* m = Manager();
    TouchFeed::Get().Play(std::move(actions), m ? m->SetUpRealTime() : Engine::Time().RealTimeSinceStart());
}

void LevelSession::Frame() {
    Engine::Input::NewFrame();
    // Half a frame early, so a replay through the script player feeds it in this same frame.
    double at = LevelTime() + FrameDt * 0.5;
    // Touches queued since the last frame share one time and keep their order: at level time 1.0
    // they are stamped 1.0 + 1/240, about 1.0042.
    for (Engine::ScriptAction& a : pending) {
        switch (a.kind) {
            case Engine::ScriptAction::Kind::Press:
                Engine::Input::PointerDown(a.point);
                break;
            case Engine::ScriptAction::Kind::Move:
                Engine::Input::PointerMove(a.point);
                break;
            case Engine::ScriptAction::Kind::Release:
                Engine::Input::PointerUp(Engine::Input::PointerPosition());
                break;
            default:
                break;
        }
        a.at = at;
        recorded.push_back(a);
    }
    // Emptied before the loop runs, so a touch queued from inside the frame waits for the next
    // one.
    pending.clear();
    Engine::Loop().Frame(FrameDt);
    ++frames;
}

bool LevelSession::Ended() const {
    LevelManager* m = Manager();
    return m && (m->Won() || m->Lost());
}

LevelRun LevelSession::Result() const {
    LevelRun r;
    if (LevelManager* m = Manager()) {
        r.complete = m->Won();
        r.lost = m->Lost();
        r.stars = m->levelStarEarned;
        r.misses = m->Misses();
    }
    r.seconds = LevelTime();
    r.frames = frames;
    return r;
}

// The limit counts from set-up, not from this call: at level time 4 with maxSeconds 10, about 6
// more seconds are played at most. The script is not stopped on return.
LevelRun LevelSession::Run(std::vector<Engine::ScriptAction> actions, double maxSeconds) {
    PlayScript(std::move(actions));
    while (!Ended() && LevelTime() < maxSeconds) Frame();
    return Result();
}

}  // namespace Vintrel
