/*
 * Turns a parsed level file into a scene: first into a JSON tree of scene entries, then through
 * SceneLoader into objects. DescribeWith calls one entry function per kind of thing and hangs the
 * results under a single root; Entries adds the sky, which Build attaches to the camera.
 * Components refer to other objects by absolute path, so the names written here must match those
 * paths and the lookups in Build. Scenery takes colours and pictures from the level's LevelLook,
 * and scattered details come from Wobble, so the same input gives the same tree.
 */
#include "gameplay/levels/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "core/WorldsData.h"
#include "engine/render/Camera.h"

namespace Vintrel::LevelBuilder {

namespace {

using Engine::Json;
using Engine::Vec2;

// The first part of the absolute paths built here; the root must keep this name and stay at the
// top of the scene, or references such as "/LevelContent/Pivot_a" find nothing.
constexpr const char* RootName = "LevelContent";
constexpr int HoldLayer = 6;
constexpr int WaterLayer = 4;
constexpr int WaterBubbleCount = 3;
/// About one surface spring every 0.3 units of water.
constexpr float WaterWaveSpacing = 0.3f;
// Shared by ground and rafts. WaterEntry takes this layer out of the water's push, so a raft on
// another layer would be lifted twice, by the water and by its own float force.
constexpr int GroundLayer = 9;
/// A raft's body, against the climber's 3.5.
constexpr float RaftMass = 1.5f;
/// A swinging hold's body, against the climber's 3.5.
constexpr float SwingHoldMass = 0.3f;
/// Trigger areas that only sense ("Ignore Raycast"): wind and rails.
constexpr int WindLayer = 2;
/// The ground picture's height at 192 pixels per unit: turf over a band of soil.
constexpr float GroundStripHeight = 1.333f;
/// Half the rock face's width; the sky shows a little at both screen edges.
constexpr float WallHalfWidth = 2.38f;
/// The cloud picture: 540 x 240 pixels, one screen (5.625 units) wide.
constexpr float CloudPixelsPerUnit = 96;
// One step of the sideways repeat. CloudsEntry uses it both for the band's width, 5 x 5.625 =
// 28.125 units, and for the Parallax length, and the two must agree for the step not to show.
constexpr float CloudTileWidth = 5.625f;
constexpr float CloudBandHeight = 2.5f;
constexpr float CloudTilesPerBand = 5;
/// Share of the camera's movement the clouds follow: they drift past at half the wall's pace.
constexpr float CloudParallax = 0.5f;
/// Bands from just above the lowest view, one every this many units of height.
constexpr float CloudBandFirst = 7;
constexpr float CloudBandSpacing = 7;
/// Half the view's height (10 units).
constexpr float ViewHalfHeight = 5;
/// The far layers' pictures: 540 x 240 pixels, repeated sideways.
constexpr float LayerPixelsWide = 540;
constexpr float LayerPixelsHigh = 240;
/// A prop keeps this far from every hold's centre.
constexpr float PropHoldClearance = 0.75f;

std::string PathOf(const std::string& name) { return std::string("/") + RootName + "/" + name; }

Json Point(Vec2 p) { return Json::array({p.x, p.y}); }
Json Position(Vec2 p) { return Json::array({p.x, p.y, 0}); }

int TriggerTypeValue(const std::string& type) {
    if (type == "end") return 0;
    if (type == "star") return 2;
    if (type == "tip") return 3;
    return 1;
}

// The `override` flag is asked for with the TipHold and SummitHold templates; where the trigger
// joins a plain hold, an ice bar or a bare area it is left out. `data` and `once` pass through
// unchanged.
Json TriggerComponent(const TriggerSpec& t, bool overrideTemplate) {
    Json c{{"type", "Trigger"}, {"triggerType", TriggerTypeValue(t.type)}, {"data", t.data}, {"once", t.once}};
    if (overrideTemplate) c["override"] = true;
    return c;
}

/// A repeatable wobble in [-1, 1] for the rock outline: the same level always gets the same face.
float Wobble(int levelIndex, int k) {
    uint32_t h = static_cast<uint32_t>(levelIndex) * 2654435761u ^ static_cast<uint32_t>(k) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder runs from 0 to 2000: 0 gives -1, 1500 gives 0.5 and 2000 gives 1.
    return static_cast<float>(h % 2001u) / 1000.0f - 1.0f;
}

Json HoldEntry(const HoldSpec& h) {
    Json e{{"name", HoldName(h.id)}, {"position", Position(h.position)}};
    Json comps = Json::array();
    if (h.kind == "slippery") {
        e["template"] = "templates/levels/IceBar.json";
        e["rotation"] = h.rotation;
        // Length runs along the bar's own y axis and the entry's rotation tilts it. A length of
        // 1.2 gives a capsule 0.34 by 1.2 and a picture 0.5 by 1.36, a little larger than what can
        // be touched.
        comps.push_back({{"type", "CapsuleCollider2D"}, {"override", true}, {"size", Point({0.34f, h.length})}});
        comps.push_back({{"type", "Climbable"}, {"override", true}, {"frictionLimit", h.frictionLimit}});
        comps.push_back({{"type", "SpriteRenderer"}, {"override", true}, {"size", Point({0.5f, h.length + 0.16f})}});
        if (h.trigger) comps.push_back(TriggerComponent(*h.trigger, false));
    } else if (h.kind == "trigger") {
        e["template"] = "templates/levels/TipHold.json";
        comps.push_back(TriggerComponent(*h.trigger, true));
    } else if (h.trigger && h.trigger->type == "end") {
        e["template"] = "templates/levels/SummitHold.json";
        comps.push_back(TriggerComponent(*h.trigger, true));
    } else {
        e["template"] = "templates/levels/Hold.json";
        if (h.trigger) comps.push_back(TriggerComponent(*h.trigger, false));
    }
    if (h.vine > 0) {
        // A pendulum on a rod to the point above it: light, so the climber's weight drives it.
        comps.push_back({{"type", "Rigidbody2D"},
                         {"override", true},
                         {"bodyType", "Dynamic"},
                         {"useAutoMass", false},
                         {"mass", SwingHoldMass},
                         {"linearDrag", 0.1},
                         {"angularDrag", 0.5}});
        // The hinge's anchor lies h.vine above the hold, the same point where VineEntries puts the
        // pivot object; change one and the drawn vine no longer meets the point the hold swings
        // about.
        comps.push_back({{"type", "HingeJoint2D"},
                         {"anchor", Point({0, h.vine})},
                         {"autoConfigureConnectedAnchor", true}});
    }
    // An ice bar has its capsule already; the others get a circle. The picture is 2.4 radii wide,
    // so a radius of 0.25 shows as 0.6 by 0.6, against a collider 0.5 across.
    if (h.kind != "slippery") {
        comps.push_back({{"type", "CircleCollider2D"}, {"override", true}, {"radius", h.radius}});
        comps.push_back(
            {{"type", "SpriteRenderer"}, {"override", true}, {"size", Point({h.radius * 2.4f, h.radius * 2.4f})}});
    }
    e["components"] = std::move(comps);
    return e;
}

/// The vine a swinging hold hangs on: a line from its pivot to the hold, redrawn each step.
/// Both ends are children of the level's root, which sits at the origin, so their local
/// positions are world positions.
Json VineEntries(const HoldSpec& h) {
    std::string pivot = "Pivot_" + h.id;
    Vec2 top = h.position + Vec2{0, h.vine};
    Json pts = Json::array({Json{{"position", Point(top)}}, Json{{"position", Point(h.position)}}});
    Json vine{{"name", "Vine_" + h.id},
              {"components",
               Json::array({Json{{"type", "SpriteShapeRenderer"},
                                 {"sortingLayer", "Scenery"},
                                 {"sortingOrder", 3},
                                 {"edgeColor", "#7FA650"},
                                 {"edgeWidth", 0.06},
                                 {"spline", {{"isOpenEnded", true}, {"points", pts}}}},
                            Json{{"type", "PointsToSpline"},
                                 {"points", Json::array({PathOf(pivot), PathOf(HoldName(h.id))})},
                                 {"spriteShapeController", PathOf("Vine_" + h.id)}}})}};
    // The pivot is a plain object with no body, there to mark the upper end. Both entries go side
    // by side under the root, not under the hold, so the pivot stays put while the hold swings.
    return Json::array({Json{{"name", pivot}, {"position", Position(top)}}, vine});
}

Json GroundEntry(const AreaSpec& g, int k) {
    // The object sits on the ground's top edge and the collider hangs below it. For a centre at y
    // -4 and height 2, top is -3 and the collider's offset of -1 brings its middle back to -4.
    float top = g.position.y + g.size.y * 0.5f;
    float strip = std::min(g.size.y, GroundStripHeight);
    Json e{{"name", "Ground_" + std::to_string(k)},
           {"tag", "Ground"},
           {"layer", GroundLayer},
           {"position", Position({g.position.x, top})},
           {"components", Json::array({Json{{"type", "BoxCollider2D"},
                                            {"size", Point(g.size)},
                                            {"offset", Point({0, -g.size.y * 0.5f})},
                                            {"friction", 0.8}},
                                       Json{{"type", "SpriteRenderer"},
                                            {"sprite", "art/ground.png"},
                                            {"sortingLayer", "Scenery"},
                                            {"drawMode", 1},
                                            {"pixelsPerUnit", 192},
                                            {"size", Point({g.size.x, strip})},
                                            {"pivot", Point({0.5f, 1})}}})}};
    // An unset `strands` counts as false for ground, the opposite of water.
    if (g.strands.value_or(false)) e["components"].push_back(Json{{"type", "StrandZone"}});
    // The small margin avoids a sliver of soil on ground about as high as the picture. With height
    // 3 the polygon runs from 1.313 to 3 below the top edge; starting 0.02 inside the picture, it
    // leaves no gap at the join.
    if (g.size.y > GroundStripHeight + 0.01f) {
        // Below the picture's soil band the ground goes on as plain soil.
        float x = g.size.x * 0.5f, y0 = -GroundStripHeight + 0.02f, y1 = -g.size.y;
        Json pts = Json::array();
        for (Vec2 p : {Vec2{-x, y0}, Vec2{x, y0}, Vec2{x, y1}, Vec2{-x, y1}}) pts.push_back({{"position", Point(p)}});
        e["children"] = Json::array({Json{{"name", "Soil"},
                                          {"components", Json::array({Json{{"type", "SpriteShapeRenderer"},
                                                                           {"sortingLayer", "Scenery"},
                                                                           {"sortingOrder", -1},
                                                                           {"fillColor", "#A85D43"},
                                                                           {"edgeWidth", 0},
                                                                           {"spline", {{"points", pts}}}}})}}});
    }
    return e;
}

// Builds a trigger box that slows and lifts bodies, with a drawn polygon and a moving surface over
// it. The controller is given its polygon, sound source, spring parent and bubbles by path, so
// `path` must stay the object's real place under the root.
Json WaterEntry(const AreaSpec& w, int k) {
    float x = w.size.x * 0.5f, y = w.size.y * 0.5f;
    // Bottom left, then the two top corners (the surface runs between them), then bottom right.
    Json pts = Json::array();
    for (Vec2 p : {Vec2{-x, -y}, Vec2{-x, y}, Vec2{x, y}, Vec2{x, -y}}) pts.push_back({{"position", Point(p)}});
    std::string name = "Water_" + std::to_string(k), path = std::string("/") + RootName + "/" + name;
    Json bubbles = Json::array(), pool = Json::array();
    for (int b = 0; b < WaterBubbleCount; ++b) {
        std::string bubble = "Bubbles_" + std::to_string(b);
        bubbles.push_back({{"template", "templates/levels/WaterBubbles.json"}, {"name", bubble}});
        pool.push_back(path + "/" + bubble);
    }
    Json children = Json::array({Json{{"name", "WavePoints"}}});
    for (auto& b : bubbles) children.push_back(b);
    // The collider mask has each bit set but the ground layer's. WavesCount is the width over the
    // spacing, rounded down: 4 units give 13, and a very narrow pool still gets 2.
    Json water{
        {"name", name},
        {"tag", "Water"},
        {"layer", WaterLayer},
        {"position", Position(w.position)},
        {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", Point(w.size)}},
                                    Json{{"type", "AreaEffector2D"},
                                         {"forceAngle", 90},
                                         {"useGlobalAngle", true},
                                         {"forceMagnitude", 30},
                                         // Rafts (the only bodies on the ground layer) float by themselves.
                                         {"useColliderMask", true},
                                         {"colliderMask", ~(1 << GroundLayer)},
                                         {"drag", 2.5},
                                         {"angularDrag", 2}},
                                    Json{{"type", "SpriteShapeRenderer"},
                                         {"sortingLayer", "Foreground"},
                                         {"sortingOrder", -1},
                                         {"fillColor", Json::array({0.494, 0.714, 0.851, 0.72})},
                                         {"edgeColor", "#FFF3DD"},
                                         {"edgeWidth", 0.035},
                                         {"spline", {{"points", pts}}}},
                                    Json{{"type", "AudioSource"}, {"playOnAwake", false}, {"output", "FX"}},
                                    Json{{"type", "WaterShapeController"},
                                         {"spriteShapeController", path},
                                         {"wavePointPref", "templates/levels/WaterSpring.json"},
                                         {"wavePoints", path + "/WavePoints"},
                                         {"WavesCount", std::max(2, static_cast<int>(w.size.x / WaterWaveSpacing))},
                                         {"waterSounds", Json::array({"splash1", "splash2", "splash3"})},
                                         {"waterSource", path},
                                         {"bubbleParticlesPool", pool}}})},
        {"children", children}};
    // Unset means true here: water gets a StrandZone unless the file says otherwise.
    if (w.strands.value_or(true)) water["components"].push_back(Json{{"type", "StrandZone"}});
    return water;
}

// A dynamic body with a fixed rotation, so it stays level under an uneven load. `surface` is the
// height of the water's top, passed in by DescribeWith. `strands` goes to the Raft component and
// also decides whether a StrandZone is added. The picture is slightly larger than the collider, by
// 0.08 across and 0.12 in height.
Json RaftEntry(const RaftSpec& r, float surface, int k) {
    Json e{{"name", "Raft_" + std::to_string(k)},
           {"tag", "Ground"},
           {"layer", GroundLayer},
           {"position", Position(r.position)},
           {"components", Json::array({Json{{"type", "Rigidbody2D"},
                                            {"bodyType", "Dynamic"},
                                            {"useAutoMass", false},
                                            {"mass", RaftMass},
                                            {"fixedRotation", true}},
                                       Json{{"type", "BoxCollider2D"}, {"size", Point(r.size)}, {"friction", 0.8}},
                                       Json{{"type", "SpriteRenderer"},
                                            {"sprite", "art/levels/platform.png"},
                                            {"sortingLayer", "Props"},
                                            {"size", Point({r.size.x + 0.08f, r.size.y + 0.12f})}},
                                       Json{{"type", "Raft"},
                                            {"surface", surface},
                                            {"height", r.size.y},
                                            {"floatForce", r.floatForce},
                                            {"drift", r.drift},
                                            {"driftSpeed", r.driftSpeed},
                                            {"strands", r.strands}}})}};
    if (r.strands) e["components"].push_back(Json{{"type", "StrandZone"}});
    return e;
}

Json StarEntry(Vec2 p, int k) {
    return Json{
        {"template", "templates/levels/Star.json"}, {"name", "Star_" + std::to_string(k)}, {"position", Position(p)}};
}

// The area fires its own trigger: CollisionSignal targets this same object by path and names
// Trigger.ActivateTrigger as the action on entry. `name` serves both the object and the path,
// which keeps the two in step.
Json TriggerAreaEntry(const TriggerAreaSpec& t, int k) {
    std::string name = "Trigger_" + std::to_string(k);
    return Json{
        {"name", name},
        {"position", Position(t.position)},
        {"components",
         Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", Point(t.size)}},
                      TriggerComponent(t.trigger, false),
                      Json{{"type", "CollisionSignal"},
                           {"isAuto", true},
                           {"OnEnterEvent", Json::array({Json{{"target", std::string("/") + RootName + "/" + name},
                                                              {"action", "Trigger.ActivateTrigger"}}})}}})}};
}

/// Waypoint objects under `parent` (named "Point_k"), and the references to them.
Json Waypoints(const std::vector<Vec2>& points, const std::string& parentPath, Json& refs) {
    Json children = Json::array();
    // Whatever the caller had in `refs` is replaced. The references keep the order of `points`,
    // and they hold true only if the caller hangs the result under the object at `parentPath`.
    refs = Json::array();
    for (size_t k = 0; k < points.size(); ++k) {
        std::string name = "Point_" + std::to_string(k);
        children.push_back({{"name", name}, {"position", Position(points[k])}});
        refs.push_back(parentPath + "/" + name);
    }
    return children;
}

// Returns two siblings: an object holding the waypoints, and the platform. Waypoints under the
// platform itself would move along with it, and it would never arrive. The body is kinematic, so
// loads and gravity do not push it off its path. It starts on the first waypoint, or at the origin
// when the path is empty.
Json PlatformEntry(const PlatformSpec& p, const std::vector<Vec2>& waypoints) {
    std::string path = PathOf(PlatformPathName(p.id));
    Json refs;
    Json points = Waypoints(waypoints, path, refs);
    Json platform{
        {"name", PlatformName(p.id)},
        {"layer", HoldLayer},
        {"position", Position(waypoints.empty() ? Vec2{} : waypoints.front())},
        {"components", Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                    Json{{"type", "BoxCollider2D"}, {"size", Point(p.size)}, {"friction", 0.8}},
                                    Json{{"type", "SpriteRenderer"},
                                         {"sprite", "art/levels/platform.png"},
                                         {"sortingLayer", "Props"},
                                         {"size", Point({p.size.x + 0.08f, p.size.y + 0.12f})}},
                                    Json{{"type", "FollowPoints"},
                                         {"pointsToFollow", refs},
                                         {"moveSpeed", p.moveSpeed},
                                         {"stoppingDistance", p.stoppingDistance},
                                         {"isLooping", p.looping}}})}};
    return Json::array({Json{{"name", PlatformPathName(p.id)}, {"children", points}}, platform});
}

/// Streaks of air across a wind area, thick in a gust and gone in a calm.
Json WindStreaksEntry(const WindSpec& w) {
    Vec2 across = Engine::Rotate({0, 1}, w.angle), along = Engine::Rotate({1, 0}, w.angle);
    // Half the area's extent along the wind, from its projection on that direction. An area 4 by 2
    // gives a half length of 2 and a half width of 1 at angle 0; at 90 degrees they swap to 1 and
    // 2.
    float halfLength = 0.5f * (std::abs(along.x) * w.size.x + std::abs(along.y) * w.size.y);
    float halfWidth = 0.5f * (std::abs(across.x) * w.size.x + std::abs(across.y) * w.size.y);
    Json fade = Json::array({Json{{"time", 0}, {"color", Json::array({1, 1, 1, 0})}},
                             Json{{"time", 0.2}, {"color", Json::array({1, 1, 1, 1})}},
                             Json{{"time", 1}, {"color", Json::array({1, 1, 1, 0})}}});
    // Emission starts at 0 and the WindStreaks component gets the top rate, so the particle system
    // shows nothing by itself. That component also gets the area's maxForce, the same limit that
    // RandomForces has in WindEntry.
    return Json{
        {"name", "Streaks"},
        {"components",
         Json::array(
             {Json{{"type", "ParticleSystem"},
                   {"sortingLayer", "Scenery"},
                   {"sortingOrder", 8},
                   {"main",
                    {{"duration", 1},
                     {"looping", true},
                     {"startSize", {{"min", 0.06}, {"max", 0.11}}},
                     {"startColor", Json::array({1.0, 0.953, 0.867, 0.8})},
                     {"maxParticles", 120}}},
                   {"emission", {{"rateOverTime", 0}}},
                   {"shape", {{"shapeType", 2}, {"radius", halfWidth}, {"angle", 4}}},
                   {"colorOverLifetime", {{"enabled", true}, {"color", {{"keys", fade}}}}}},
              Json{{"type", "WindStreaks"}, {"maxRate", 36}, {"maxForce", w.maxForce}, {"halfLength", halfLength}}})}};
}

// The effector starts with no force; RandomForces holds the limit, waits and seed for the gusts.
// `layers` goes in as the collider mask, so it decides which bodies feel the wind. The streaks are
// a child and so share the area's centre.
Json WindEntry(const WindSpec& w, int k) {
    return Json{
        {"name", "Wind_" + std::to_string(k)},
        {"layer", WindLayer},
        {"position", Position(w.position)},
        {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", Point(w.size)}},
                                    Json{{"type", "AreaEffector2D"},
                                         {"useColliderMask", true},
                                         {"colliderMask", w.layers},
                                         {"forceAngle", w.angle},
                                         {"useGlobalAngle", true},
                                         {"forceMagnitude", 0}},
                                    Json{{"type", "RandomForces"},
                                         {"maxForce", w.maxForce},
                                         {"minWait", w.minWait},
                                         {"maxWait", w.maxWait},
                                         {"seed", w.seed}}})},
        {"children", Json::array({WindStreaksEntry(w)})}};
}

// Collider and picture take the same size, so the rock is as large as it looks. The body is
// static, so neither gravity nor a climber's weight moves it; columns and rows set the grid for
// its pieces.
Json BreakableEntry(const BreakableSpec& b, int k) {
    return Json{{"name", "Breakable_" + std::to_string(k)},
                {"position", Position(b.position)},
                {"rotation", b.rotation},
                {"components", Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Static"}},
                                            Json{{"type", "BoxCollider2D"}, {"size", Point(b.size)}},
                                            Json{{"type", "SpriteRenderer"},
                                                 {"sprite", "art/levels/loose_rock.png"},
                                                 {"sortingLayer", "Props"},
                                                 {"size", Point(b.size)}},
                                            Json{{"type", "SpriteFracturer"},
                                                 {"columns", b.columns},
                                                 {"rows", b.rows},
                                                 {"pieceSprite", "art/levels/rock_chip.png"}},
                                            Json{{"type", "Test"}, {"breakForceThreshold", b.breakForceThreshold}}})}};
}

Json OrnamentEntry(const OrnamentSpec& o, int k) {
    std::string name = "Ornament_" + std::to_string(k);
    float l = o.length;
    // Three points from the fixing down to the tip; later code refers to them by index, so their
    // order matters. The swing gets index 2, the tip, and a leaf attaches to index 1, the middle.
    // For a length of 1 they lie at 0, -0.5 and -1, and the middle's tangents reach 0.2 up and
    // down to make a smooth bend.
    Json pts = Json::array({Json{{"position", Point({0, 0})}},
                            Json{{"position", Point({0, -l * 0.5f})},
                                 {"mode", 1},
                                 {"leftTangent", Point({0, l * 0.2f})},
                                 {"rightTangent", Point({0, -l * 0.2f})}},
                            Json{{"position", Point({0, -l})}}});
    Json swing{{"type", "SpriteShapeSwing"},
               {"index", 2},
               {"speed", o.speed},
               {"Radius", Json::array({o.sway, o.sway * 0.1f, 0})}};
    if (o.hang == "lantern" || o.hang == "bell") {
        swing["m_Prefab"] = o.hang == "lantern" ? "templates/levels/Lantern.json" : "templates/levels/Bell.json";
        swing["offset"] = Json::array({0, -0.02, -0.01});
    }
    Json e{{"name", name},
           {"position", Position(o.position)},
           {"components", Json::array({Json{{"type", "SpriteShapeRenderer"},
                                            {"sortingLayer", "Scenery"},
                                            {"sortingOrder", 2},
                                            {"edgeColor", "#7FA650"},
                                            {"edgeWidth", 0.05},
                                            {"spline", {{"isOpenEnded", true}, {"points", pts}}}},
                                       swing})}};
    if (o.leaf)
        // The leaf turns along the vine; its blade sticks out from it at an angle.
        e["children"] = Json::array({Json{
            {"name", "Leaf"},
            {"components", Json::array({Json{{"type", "NodeAttach"},
                                             {"spriteShapeController", PathOf(name)},
                                             {"index", 1},
                                             {"useNormals", true}}})},
            {"children", Json::array({Json{{"name", "Blade"},
                                           {"rotation", 130},
                                           {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                                                            {"sprite", "art/levels/leaf.png"},
                                                                            {"sortingLayer", "Scenery"},
                                                                            {"sortingOrder", 3},
                                                                            {"size", Point({0.34f, 0.2f})},
                                                                            {"pivot", Point({0, 0.5f})}}})}}})}}});
    return e;
}

// A kite is three parts under one object: Head, a kinematic body that goes round the points; Path,
// which holds them; and the line as the tail. Path is beside Head, not under it, so the waypoints
// stand still. The parent is given no position, so it stays at the root's origin and the file's
// points can be used as local positions unchanged.
Json TrailEntry(const TrailSpec& t, int k) {
    std::string name = "Kite_" + std::to_string(k), path = PathOf(name);
    Json refs;
    Json points = Waypoints(t.points, path + "/Path", refs);
    Json head{{"name", "Head"},
              {"position", Position(t.points.empty() ? Vec2{} : t.points.front())},
              {"components",
               Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}, Json{{"type", "FollowPoints"},
                                                                                           {"pointsToFollow", refs},
                                                                                           {"moveSpeed", t.moveSpeed},
                                                                                           {"isLooping", true}}})},
              {"children", Json::array({Json{{"name", "Picture"},
                                             {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                                                              {"sprite", "art/levels/kite.png"},
                                                                              {"sortingLayer", "Scenery"},
                                                                              {"sortingOrder", 5},
                                                                              {"size", Point({0.42f, 0.56f})}}})}}})}};
    return Json{{"name", name},
                {"components", Json::array({Json{{"type", "LineRenderer"},
                                                 {"useWorldSpace", false},
                                                 {"sortingLayer", "Scenery"},
                                                 {"sortingOrder", 4},
                                                 {"startWidth", 0.05},
                                                 {"endWidth", 0.02},
                                                 {"startColor", "#E8553B"},
                                                 {"endColor", "#FFC53D"}},
                                            Json{{"type", "LineRenderFollow"},
                                                 {"target", path + "/Head"},
                                                 {"wiggleTransform", path + "/Head/Picture"},
                                                 {"numberOfPoints", t.numberOfPoints},
                                                 {"targetDistance", t.targetDistance},
                                                 {"keepLength", true},
                                                 {"wiggleSpeed", 3},
                                                 {"wiggleMagnitude", 12}}})},
                {"children", Json::array({head, Json{{"name", "Path"}, {"children", points}}})}};
}

// Wraps the anchors in a trigger box and draws a cable through them in file order. The box's
// centre becomes the object's position; without anchors it collapses to the origin with only the
// padding for its size.
Json RailEntry(const RailSpec& r, int k) {
    Vec2 lo = r.anchors.empty() ? Vec2{} : r.anchors.front(), hi = lo;
    for (Vec2 a : r.anchors) {
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, a.x), std::max(hi.y, a.y)};
    }
    // Anchors at (-1, 2) and (1, 3) with a padding of 0.5 give the centre (0, 2.5) and the size
    // (3, 2).
    Vec2 centre = (lo + hi) * 0.5f, size = hi - lo + Vec2{r.padding * 2, r.padding * 2};
    Json anchors = Json::array(), cable = Json::array();
    for (size_t j = 0; j < r.anchors.size(); ++j) {
        // Anchors are children, so the centre is subtracted from their positions; the cable below
        // keeps the file's own coordinates.
        anchors.push_back(
            {{"name", "Anchor_" + std::to_string(j)},
             {"position", Position(r.anchors[j] - centre)},
             {"components", Json::array({Json{{"type", "RailAnchor2D"}}, Json{{"type", "SpriteRenderer"},
                                                                              {"sprite", "art/levels/rail_bolt.png"},
                                                                              {"sortingLayer", "Scenery"},
                                                                              {"sortingOrder", 7},
                                                                              {"size", Point({0.2f, 0.2f})}}})}});
        cable.push_back(Position(r.anchors[j]));
    }
    return Json{{"name", "Rail_" + std::to_string(k)},
                {"layer", WindLayer},
                {"position", Position(centre)},
                {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", Point(size)}},
                                            Json{{"type", "Rail2D"}, {"PlayerTag", "Player"}},
                                            Json{{"type", "LineRenderer"},
                                                 {"positions", cable},
                                                 {"sortingLayer", "Scenery"},
                                                 {"sortingOrder", 6},
                                                 {"startWidth", 0.045},
                                                 {"endWidth", 0.045},
                                                 {"startColor", "#2B1B17"},
                                                 {"endColor", "#2B1B17"}}})},
                {"children", anchors}};
}

// The outline runs anticlockwise: bottom edge, up the right side, across the top and down the
// left. The corners are fixed, while the points between them are shifted sideways by up to 0.2,
// which gives an uneven edge between 2.18 and 2.58 from the middle. It reaches half a unit past
// the camera bounds, so its ends stay out of view.
Json WallEntry(const LevelFile& level, const LevelLook& look) {
    float bottom = level.cameraMin.y - 0.5f, top = level.cameraMax.y + 0.5f;
    Json pts = Json::array();
    pts.push_back({{"position", Point({-WallHalfWidth, bottom})}, {"mode", 0}});
    pts.push_back({{"position", Point({WallHalfWidth, bottom})}, {"mode", 0}});
    const float step = 3.5f;
    // A height of 24 gives 24 / 3.5 = 6.86, rounded up to 7, and so six points per side, the
    // highest on the right 21 above the bottom. Stopping before n keeps them below the top corner;
    // with n at its minimum of 1 a short wall is a plain rectangle.
    int n = std::max(1, static_cast<int>(std::ceil((top - bottom) / step)));
    for (int k = 1; k < n; ++k)
        pts.push_back({{"position", Point({WallHalfWidth + 0.2f * Wobble(level.levelIndex, k),
                                           bottom + static_cast<float>(k) * step})},
                       {"mode", 1}});
    pts.push_back({{"position", Point({WallHalfWidth, top})}, {"mode", 0}});
    pts.push_back({{"position", Point({-WallHalfWidth, top})}, {"mode", 0}});
    // Counts down so the outline goes on from the top corner without crossing itself. The offset
    // of 100 draws other wobble values than the right side, and the shift of 1.6 down staggers the
    // bumps so the two edges do not mirror each other.
    for (int k = n - 1; k >= 1; --k)
        pts.push_back({{"position", Point({-WallHalfWidth + 0.2f * Wobble(level.levelIndex, 100 + k),
                                           bottom + static_cast<float>(k) * step - 1.6f})},
                       {"mode", 1}});
    return Json{{"name", "RockFace"},
                {"components", Json::array({Json{{"type", "SpriteShapeRenderer"},
                                                 {"sortingLayer", "Background"},
                                                 {"fillTexture", look.wall},
                                                 {"fillPixelsPerUnit", 192},
                                                 {"fillColor", look.tint},
                                                 {"edgeColor", "#A85D43"},
                                                 {"edgeWidth", 0.03},
                                                 {"autoTangents", true},
                                                 {"spline", {{"points", pts}}}}})}};
}

/// Bands of cloud behind the rock face that climb at half the camera's pace, tinted with the
/// face so a dusk or frost level shades them alike. Each band is five tiles wide and steps
/// sideways by one tile as the camera goes, so even a landscape view never runs out of it.
Json CloudsEntry(const LevelFile& level, const LevelLook& look) {
    // Both limits are raised by CloudBandFirst, so the number of bands depends on the camera's
    // range alone: with bounds from 0 to 20, bands stand at 7, 14 and 21, as 20 / 7 rounds down to
    // 2 and one is added. A reversed range gives none.
    const float bottom = level.cameraMin.y + CloudBandFirst;
    const float top = level.cameraMax.y + CloudBandFirst;
    Json bands = Json::array();
    // Counted, not stepped: a float step stops adding once y is large enough.
    const int count = top >= bottom ? static_cast<int>(std::floor((top - bottom) / CloudBandSpacing)) + 1 : 0;
    for (int k = 0; k < count; ++k) {
        const float y = bottom + static_cast<float>(k) * CloudBandSpacing;
        bands.push_back(Json{
            {"name", "CloudBand" + std::to_string(k)},
            {"position", Position({0, y})},
            {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                             {"sprite", look.clouds},
                                             {"sortingLayer", "Sky"},
                                             {"sortingOrder", 1},
                                             {"drawMode", 1},
                                             {"pixelsPerUnit", CloudPixelsPerUnit},
                                             {"size", Point({CloudTilesPerBand * CloudTileWidth, CloudBandHeight})}},
                                        Json{{"type", "Parallax"},
                                             {"ParallaxEffect", CloudParallax},
                                             {"ParallaxEffectY", CloudParallax},
                                             {"padding", 0},
                                             {"isReapting", true},
                                             {"manualLength", CloudTileWidth}}})}});
    }
    return Json{{"name", "Clouds"},
                {"components", Json::array({Json{{"type", "SpriteColorHandler"},
                                                 {"spriteColor", look.tint},
                                                 {"autoFindSpriteRenderers", true}}})},
                {"children", std::move(bands)}};
}

/// Where the view starts: on the start hold, kept inside the camera bounds.
float StartViewCentreY(const LevelFile& level) {
    // With bounds 0 to 30 the centre may run from 5 to 25: a start hold at 12 gives 12, one at 2
    // gives 5 and one at 28 gives 25. A start id that FindHold does not know gives the lowest
    // view.
    float y = level.cameraMin.y + ViewHalfHeight;
    if (const HoldSpec* h = level.FindHold(level.start)) y = std::max(y, h->position.y);
    // The inner max handles a level lower than one view: for bounds 0 to 6 the upper limit would
    // be 1, under the lower limit of 5, so 5 is used.
    return std::min(y, std::max(level.cameraMin.y + ViewHalfHeight, level.cameraMax.y - ViewHalfHeight));
}

/// The world's far layers (ridges, waterfalls, ruins) behind the rock face. Each rises with the
/// camera a little slower than the view, so the horizon sinks as the climber goes up; it starts
/// `offset` above the bottom of the first view.
Json FarLayersEntry(const LevelFile& level, const LevelLook& look) {
    Json layers = Json::array();
    const float startView = StartViewCentreY(level);
    for (size_t k = 0; k < look.layers.size(); ++k) {
        const WorldLayer& l = look.layers[k];
        // Capped below 1 because the start position is found by dividing by 1 - e.
        const float e = std::clamp(l.parallax, 0.0f, 0.99f);
        const float height = std::max(0.5f, l.height);
        // A height of 2 makes tiles 4.5 wide; 28.125 / 4.5 = 6.25 rounds up to 7 tiles, 31.5 units
        // in all.
        const float tileWidth = height * LayerPixelsWide / LayerPixelsHigh;
        // Five screens wide at least, in whole tiles, like the cloud bands.
        const float tiles = std::ceil(CloudTilesPerBand * CloudTileWidth / tileWidth);
        // Centre of the layer as seen in the first view. With that view centred at 5, an offset of
        // 1 and a height of 2, this is 5 - 5 + 1 + 1 = 2. For e = 0.5 the start becomes (2 - 2.5)
        // / 0.5 = -1, and -1 + (5 + 1) x 0.5 is 2 again.
        const float wanted = startView - ViewHalfHeight + l.offset + height * 0.5f;
        // Parallax puts the layer at start + (camera - start) * e: solve for the start that gives
        // `wanted` under the first view.
        const float y = (wanted - startView * e) / (1 - e);
        // Sorting orders begin at 2, above the clouds' 1, and rise with k, so a later layer in the
        // list is drawn over an earlier one. Pixels per unit come from the height, so the picture
        // fills it once: 240 / 2 = 120 for a height of 2.
        layers.push_back(Json{{"name", "FarLayer" + std::to_string(k)},
                              {"position", Position({0, y})},
                              {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                                               {"sprite", l.sprite},
                                                               {"sortingLayer", "Sky"},
                                                               {"sortingOrder", 2 + static_cast<int>(k)},
                                                               {"drawMode", 1},
                                                               {"pixelsPerUnit", LayerPixelsHigh / height},
                                                               {"size", Point({tiles * tileWidth, height})}},
                                                          Json{{"type", "Parallax"},
                                                               {"ParallaxEffect", e},
                                                               {"ParallaxEffectY", e},
                                                               {"padding", 0},
                                                               {"isReapting", true},
                                                               {"manualLength", tileWidth}}})}});
    }
    return Json{{"name", "FarLayers"},
                {"components", Json::array({Json{{"type", "SpriteColorHandler"},
                                                 {"spriteColor", look.tint},
                                                 {"autoFindSpriteRenderers", true}}})},
                {"children", std::move(layers)}};
}

/// Props on the rock face (tufts, ferns, flags, icicles): a few per screen at repeatable places,
/// kept clear of the holds so they never read as one.
Json PropsEntry(const LevelFile& level, const LevelLook& look) {
    Json props = Json::array();
    int n = 0;
    for (size_t k = 0; k < look.props.size(); ++k) {
        const WorldProp& p = look.props[k];
        // Skipping tiny spacings also protects the division below from zero and from a huge count.
        if (p.sprite.empty() || p.spacing <= 0.1f) continue;
        const float bottom = level.cameraMin.y + 1.5f, top = level.cameraMax.y - 0.5f;
        // For a bottom of 1.5, a top of 19.5 and a spacing of 5, 18 / 5 rounds down to 3 and gives
        // 4 places.
        const int count = top > bottom ? static_cast<int>((top - bottom) / p.spacing) + 1 : 0;
        for (int j = 0; j < count; ++j) {
            const int seed = static_cast<int>(k) * 1000 + j;
            // x spreads over 1.88 either side of the middle. Each place owns a slot one spacing
            // high and the wobble moves it by up to 0.35 of that from the slot's middle, so it
            // lies between 0.15 and 0.85 of the way up, and two places of one kind keep at least
            // 0.3 spacings between them in height.
            Vec2 at{(WallHalfWidth - 0.5f) * Wobble(level.levelIndex, 500 + seed),
                    bottom + p.spacing * (static_cast<float>(j) + 0.5f + 0.35f * Wobble(level.levelIndex, 900 + seed))};
            bool clear = true;
            for (const HoldSpec& h : level.holds) {
                Vec2 d = h.position - at;
                if (d.x * d.x + d.y * d.y < PropHoldClearance * PropHoldClearance) clear = false;
            }
            // A blocked place is given up, not moved, so adding a hold removes the props near it
            // and leaves the rest where they were.
            if (!clear) continue;
            props.push_back(Json{{"name", "Prop_" + std::to_string(n++)},
                                 {"position", Position(at)},
                                 {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                                                  {"sprite", p.sprite},
                                                                  {"sortingLayer", "Background"},
                                                                  {"sortingOrder", 1},
                                                                  {"color", look.tint},
                                                                  {"size", Point(p.size)}}})}});
        }
    }
    return Json{{"name", "Props"}, {"children", std::move(props)}};
}

// The polygon is a shape to read, not to collide with: it is disabled and a trigger, and
// ConfinerSetter gets it by path. The corners go round the rectangle in order; swapped, they would
// make a crossed outline.
Json BoundsEntry(const LevelFile& level) {
    Vec2 a = level.cameraMin, b = level.cameraMax;
    Json pts = Json::array({Point(a), Point({b.x, a.y}), Point(b), Point({a.x, b.y})});
    std::string name = "CameraBounds";
    return Json{
        {"name", name},
        {"components",
         Json::array({Json{{"type", "PolygonCollider2D"}, {"enabled", false}, {"isTrigger", true}, {"points", pts}},
                      Json{{"type", "ConfinerSetter"}, {"col", std::string("/") + RootName + "/" + name}}})}};
}

}  // namespace

// Entries and lookups both go through these three functions, so a change of prefix here reaches
// Build, the vines and the platform paths together. The prefixes also keep a hold and a platform
// with the same id apart as objects.
std::string HoldName(const std::string& id) { return "Hold_" + id; }
std::string PlatformName(const std::string& id) { return "Platform_" + id; }
std::string PlatformPathName(const std::string& id) { return "Path_" + id; }

namespace {
// Puts the level's things under the root one after another. Indexes in names such as Ground_2 are
// positions in the file's lists. Entry functions that return an array, for vines and platforms,
// are spliced in one by one, because the parts must be direct children of the root for their paths
// to hold.
Json DescribeWith(const LevelFile& level, const LevelLook& look) {
    Json children = Json::array();
    children.push_back(CloudsEntry(level, look));
    children.push_back(FarLayersEntry(level, look));
    children.push_back(WallEntry(level, look));
    children.push_back(PropsEntry(level, look));
    children.push_back(BoundsEntry(level));
    for (size_t k = 0; k < level.ground.size(); ++k)
        children.push_back(GroundEntry(level.ground[k], static_cast<int>(k)));
    for (size_t k = 0; k < level.water.size(); ++k) children.push_back(WaterEntry(level.water[k], static_cast<int>(k)));
    // A raft with no water under it is left out, as it would have no surface to float on; the
    // others keep their numbers, so names can have gaps. The surface is the water's top edge:
    // centre -3 and height 2 give -2.
    for (size_t k = 0; k < level.rafts.size(); ++k)
        if (const AreaSpec* w = level.WaterUnder(level.rafts[k]))
            children.push_back(RaftEntry(level.rafts[k], w->position.y + w->size.y * 0.5f, static_cast<int>(k)));
    for (const HoldSpec& h : level.holds) children.push_back(HoldEntry(h));
    for (const HoldSpec& h : level.holds)
        if (h.vine > 0)
            for (Json& e : VineEntries(h)) children.push_back(std::move(e));
    for (size_t k = 0; k < level.stars.size(); ++k) children.push_back(StarEntry(level.stars[k], static_cast<int>(k)));
    for (size_t k = 0; k < level.triggers.size(); ++k)
        children.push_back(TriggerAreaEntry(level.triggers[k], static_cast<int>(k)));
    for (const PlatformSpec& p : level.platforms)
        for (Json& e : PlatformEntry(p, level.PlatformPath(p))) children.push_back(std::move(e));
    for (size_t k = 0; k < level.wind.size(); ++k) children.push_back(WindEntry(level.wind[k], static_cast<int>(k)));
    for (size_t k = 0; k < level.breakables.size(); ++k)
        children.push_back(BreakableEntry(level.breakables[k], static_cast<int>(k)));
    for (size_t k = 0; k < level.ornaments.size(); ++k)
        children.push_back(OrnamentEntry(level.ornaments[k], static_cast<int>(k)));
    for (size_t k = 0; k < level.trails.size(); ++k)
        children.push_back(TrailEntry(level.trails[k], static_cast<int>(k)));
    for (size_t k = 0; k < level.rails.size(); ++k) children.push_back(RailEntry(level.rails[k], static_cast<int>(k)));
    return Json{{"name", RootName}, {"children", std::move(children)}};
}
}  // namespace

Json Describe(const LevelFile& level) { return DescribeWith(level, WorldsData::Shipped().LookOf(level.levelIndex)); }

// The look is fetched once and used for both parts, so sky and level match. The sky is kept apart
// because Build hangs it on the camera; its picture of 5.8 by 10.3 is slightly larger than the
// 5.625 by 10 view, which leaves a small rim at the edges.
LevelEntries Entries(const LevelFile& level) {
    const LevelLook look = WorldsData::Shipped().LookOf(level.levelIndex);
    LevelEntries entries;
    entries.sky = Json{{"name", "Sky"},
                       {"position", Json::array({0, 0, 10})},
                       {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                                        {"sprite", look.sky},
                                                        {"sortingLayer", "Sky"},
                                                        {"size", Point({5.8f, 10.3f})}}})}};
    entries.level = DescribeWith(level, look);
    return entries;
}

BuiltLevel Build(const LevelFile& level, Engine::Scene& scene) { return Build(level, Entries(level), scene); }

// Builds from entries prepared earlier, which must come from the same level, since holds are
// looked up by the ids in `level`. Without a main camera the sky is skipped and the level is still
// built.
BuiltLevel Build(const LevelFile& level, const LevelEntries& entries, Engine::Scene& scene) {
    BuiltLevel built;
    if (Engine::Camera* cam = Engine::Camera::main())
        Engine::SceneLoader::BuildEntry(entries.sky, scene, &cam->transform());
    // No parent: the root must stand at the top of the scene for the absolute paths to resolve.
    built.root = Engine::SceneLoader::BuildEntry(entries.level, scene, nullptr);
    if (!built.root) return built;
    for (const HoldSpec& h : level.holds) {
        // A hold whose object or collider is not found is left out of the map without an error, so
        // callers have to check their lookups.
        Engine::Transform* t = built.root->transform().Find(HoldName(h.id));
        Engine::Collider2D* c = t ? t->gameObject().GetComponent<Engine::Collider2D>() : nullptr;
        if (c) built.holds[h.id] = c;
    }
    // Platforms on the route count as holds and share the map, so a platform with a hold's id
    // would replace that hold here.
    for (const PlatformSpec& p : level.platforms) {
        if (!p.route) continue;
        Engine::Transform* t = built.root->transform().Find(PlatformName(p.id));
        Engine::Collider2D* c = t ? t->gameObject().GetComponent<Engine::Collider2D>() : nullptr;
        if (c) built.holds[p.id] = c;
    }
    // The start can be a hold or a route platform, as both are in the map by now. An id that is
    // not there gives null.
    auto it = built.holds.find(level.start);
    built.startHold = it != built.holds.end() ? it->second : nullptr;
    return built;
}

}  // namespace Vintrel::LevelBuilder
