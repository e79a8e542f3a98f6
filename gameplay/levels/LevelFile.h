#pragma once
/// A climbing level as data (data/levels/LevelNN.json): holds, ground, water, stars, triggers,
/// camera bounds and the grip budget. LevelBuilder turns one into scene objects; the look comes
/// from the level's world (tables/worlds.json).
/// Positions are world units; the view is 10 units high and 5.625 wide, centred on x = 0.
#include <optional>
#include <string>
#include <vector>

#include "core/SerializedScene.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace Vintrel {

/// What a trigger does when it fires: "end", "none", "star" or "tip" (the TriggerType names).
struct TriggerSpec {
    std::string type = "none";
    /// The listeners' payload: a tip's text.
    std::string data;
    /// Fires only the first time.
    bool once = true;
    void Fields(Engine::FieldVisitor& f);
};

struct HoldSpec {
    /// Names the hold in the scene ("Hold_" + id) and in the start reference.
    std::string id;
    /// "plain" (the hand pins to it), "slippery" (the hand slides along it) or "trigger" (touched,
    /// never held: its trigger fires instead).
    std::string kind = "plain";
    Engine::Vec2 position{};
    /// Plain and trigger holds: the circle's radius.
    float radius = 0.3f;
    /// Slippery holds: a bar of this length, turned by `rotation` degrees (0 is upright).
    float length = 1.4f;
    float rotation = 0;
    /// Slippery holds: how hard the hand is held while it slides.
    float frictionLimit = 14;
    /// Plain holds: above 0, the hold hangs on a vine this long from the point straight above
    /// it and swings (a pendulum the climber's weight sets going); 0 keeps it fixed.
    float vine = 0;
    /// A plain or slippery hold may carry a trigger (the end hold does); a trigger hold must.
    std::optional<TriggerSpec> trigger;
    void Fields(Engine::FieldVisitor& f);
};

/// An axis-aligned box: centre and size.
struct AreaSpec {
    Engine::Vec2 position{};
    Engine::Vec2 size{1, 1};
    /// No hold can be reached from here: a climber that lands here ends its attempt. Water
    /// strands unless it says otherwise; ground does not.
    std::optional<bool> strands;
    void Fields(Engine::FieldVisitor& f);
};

/// A trigger area the climber's body sets off (tips, or an end zone).
struct TriggerAreaSpec {
    Engine::Vec2 position{};
    Engine::Vec2 size{2, 1};
    TriggerSpec trigger;
    void Fields(Engine::FieldVisitor& f);
};

/// A moving hold: a bar carried along its waypoints at a steady speed (the hand rides with it).
struct PlatformSpec {
    /// Names the platform ("Platform_" + id).
    std::string id;
    /// Waypoints in order; the platform starts on the first.
    std::vector<Engine::Vec2> points;
    Engine::Vec2 size{1.0f, 0.3f};
    /// Units per second.
    float moveSpeed = 1;
    /// Starts again at the first waypoint after the last; otherwise stops there.
    bool looping = true;
    float stoppingDistance = 0.1f;
    /// A hold on the climb: the level bot and the naive player go for it like any hold, at
    /// wherever it has moved to (it is one of the built level's holds, under its id).
    bool route = false;
    /// Rides rail `rail` (its index in the level's rails) instead: through its anchors and back.
    int rail = -1;
    void Fields(Engine::FieldVisitor& f);
};

/// A raft floating on a water area: ground a climber can stand on (it bobs lower under one),
/// drifting `drift` either side of where it starts at `driftSpeed`.
struct RaftSpec {
    Engine::Vec2 position{};
    Engine::Vec2 size{1.6f, 0.4f};
    float drift = 0;
    float driftSpeed = 0.3f;
    /// Lift when fully under water, newtons (the climber weighs about 35).
    float floatForce = 80;
    /// No hold can be reached from it: a climber that lands on it ends its attempt.
    bool strands = false;
    void Fields(Engine::FieldVisitor& f);
};

/// A gusty area: it blows along `angle` degrees (0 is to the right) with a random force for a
/// random while, then rests. `seed` fixes the gusts, so a level always blows the same way.
struct WindSpec {
    Engine::Vec2 position{};
    Engine::Vec2 size{2, 2};
    float angle = 0;
    float maxForce = 5;
    float minWait = 1;
    float maxWait = 2;
    int seed = 1;
    /// Physics layers the wind pushes.
    std::vector<std::string> layers{"Player", "Broken"};
    void Fields(Engine::FieldVisitor& f);
};

/// A loose slab of rock that a body hitting it faster than `breakForceThreshold` breaks into
/// `columns` x `rows` pieces.
struct BreakableSpec {
    Engine::Vec2 position{};
    Engine::Vec2 size{0.9f, 0.5f};
    float rotation = 0;
    float breakForceThreshold = 3;
    int columns = 2;
    int rows = 2;
    void Fields(Engine::FieldVisitor& f);
};

/// A vine hanging from `position`, `length` long, whose tip sways and carries an ornament.
struct OrnamentSpec {
    Engine::Vec2 position{};
    float length = 1.2f;
    /// Half-width of the tip's sway.
    float sway = 0.2f;
    /// Radians per second.
    float speed = 2;
    /// Hung at the tip: "lantern", "bell" or "none".
    std::string hang = "lantern";
    /// A leaf sits on the vine's middle point, turned along it.
    bool leaf = true;
    void Fields(Engine::FieldVisitor& f);
};

/// A kite flying round its waypoints with a tail trailing behind it.
struct TrailSpec {
    std::vector<Engine::Vec2> points;
    float moveSpeed = 1;
    /// Points of the tail and their spacing.
    int numberOfPoints = 12;
    float targetDistance = 0.12f;
    void Fields(Engine::FieldVisitor& f);
};

/// A rail: a cable laid through its anchors, with a trigger box around it `padding` wide.
struct RailSpec {
    std::vector<Engine::Vec2> anchors;
    float padding = 0.4f;
    void Fields(Engine::FieldVisitor& f);
};

struct LevelFile {
    /// Every coordinate and size in a level lies within this many metres of the origin, and the
    /// camera bounds span at most MaxCameraSpan: far beyond any course, and it keeps the
    /// builder's loops over the bounds short.
    static constexpr float MaxCoordinate = 10000.0f;
    static constexpr float MaxCameraSpan = 2000.0f;

    std::string title;
    int levelIndex = 0;
    /// Misses allowed before the level is lost.
    int numberOfGrip = 5;
    /// Where the exit buttons go.
    SerializedScene previousScene;
    /// The rectangle the camera's view stays inside: lower-left and upper-right corners.
    Engine::Vec2 cameraMin{-2.8125f, -5.0f};
    Engine::Vec2 cameraMax{2.8125f, 20.0f};
    /// The hold the climber hangs from at the start (its id).
    std::string start;
    std::vector<HoldSpec> holds;
    std::vector<AreaSpec> ground;
    std::vector<AreaSpec> water;
    std::vector<Engine::Vec2> stars;
    std::vector<TriggerAreaSpec> triggers;
    std::vector<PlatformSpec> platforms;
    std::vector<RaftSpec> rafts;
    std::vector<WindSpec> wind;
    std::vector<BreakableSpec> breakables;
    std::vector<OrnamentSpec> ornaments;
    std::vector<TrailSpec> trails;
    std::vector<RailSpec> rails;

    void Fields(Engine::FieldVisitor& f);

    const HoldSpec* FindHold(const std::string& id) const;
    /// A platform's waypoints: its own, or its rail's anchors there and back.
    std::vector<Engine::Vec2> PlatformPath(const PlatformSpec& p) const;
    /// The water area a raft floats on (the one under its centre), if any.
    const AreaSpec* WaterUnder(const RaftSpec& r) const;
    /// Where the end trigger sits (a hold's or an area's centre), if there is one.
    std::optional<Engine::Vec2> EndPosition() const;
    /// Everything wrong with the file, one line each; empty when it can be built.
    std::vector<std::string> Problems() const;
};

/// "levels/Level03.json" for index 3.
std::string LevelFilePath(int levelIndex);

/// Reads and checks a level file; nullopt with `error` when it is missing, malformed or fails
/// the checks.
std::optional<LevelFile> LoadLevelFile(const std::string& relativePath, std::string* error);
/// The same from the file's parsed JSON (null when it could not be read).
std::optional<LevelFile> ReadLevelFile(const Engine::Json* json, const std::string& relativePath, std::string* error);

}  // namespace Vintrel
