/*
 * Turns a level's parsed JSON into a LevelFile and refuses it when a check fails. ReadLevelFile
 * fills the struct, runs Problems over it and hands the level back only when that list is empty.
 * The lookups lean on those checks: PlatformPath needs rails that have anchors, and EndPosition
 * can stop at its first match because a level that passed has exactly one end trigger. The Fields
 * methods pair members with the names the engine's visitor sees.
 */
#include "gameplay/levels/LevelFile.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/physics/LayerMask.h"

namespace Vintrel {

namespace {
// The full list of types a level may use; a new one has to be added here, or Problems turns down
// every level that has it.
bool IsTriggerType(const std::string& t) { return t == "end" || t == "none" || t == "star" || t == "tip"; }
std::string Where(const HoldSpec& h) { return "hold \"" + h.id + "\""; }

// The limit itself passes, on both sides of zero: 10000 and -10000 are accepted. The same limit is
// applied to angles, speeds and forces, not just to coordinates.
bool Sane(float v) { return std::isfinite(v) && std::fabs(v) <= LevelFile::MaxCoordinate; }
bool Sane(Engine::Vec2 v) { return Sane(v.x) && Sane(v.y); }

/// The first value of the file that is not finite or lies outside the level's reach.
std::optional<std::string> OutOfReach(const LevelFile& l) {
    // True for an empty list, so missing waypoints or anchors are not reported here; Problems has
    // its own checks for those.
    auto all = [](const std::vector<Engine::Vec2>& pts) {
        for (Engine::Vec2 p : pts)
            if (!Sane(p)) return false;
        return true;
    };
    // Each float is named by hand from here on, and nothing ties this list to the Fields methods:
    // a new float member goes unchecked until it is added here too.
    if (!Sane(l.cameraMin) || !Sane(l.cameraMax)) return "the camera bounds";
    for (const HoldSpec& h : l.holds)
        if (!Sane(h.position) || !Sane(h.radius) || !Sane(h.length) || !Sane(h.rotation) || !Sane(h.frictionLimit) ||
            !Sane(h.vine))
            return Where(h);
    for (const auto* list : {&l.ground, &l.water})
        for (const AreaSpec& a : *list)
            if (!Sane(a.position) || !Sane(a.size)) return std::string("a ground or water area");
    if (!all(l.stars)) return "a star";
    for (const TriggerAreaSpec& t : l.triggers)
        if (!Sane(t.position) || !Sane(t.size)) return "a trigger area";
    for (const PlatformSpec& p : l.platforms)
        if (!all(p.points) || !Sane(p.size) || !Sane(p.moveSpeed) || !Sane(p.stoppingDistance))
            return "platform \"" + p.id + "\"";
    for (const RaftSpec& r : l.rafts)
        if (!Sane(r.position) || !Sane(r.size) || !Sane(r.drift) || !Sane(r.driftSpeed) || !Sane(r.floatForce))
            return "a raft";
    for (const WindSpec& w : l.wind)
        if (!Sane(w.position) || !Sane(w.size) || !Sane(w.angle) || !Sane(w.maxForce) || !Sane(w.minWait) ||
            !Sane(w.maxWait))
            return "a wind area";
    for (const BreakableSpec& b : l.breakables)
        if (!Sane(b.position) || !Sane(b.size) || !Sane(b.rotation) || !Sane(b.breakForceThreshold))
            return "a breakable";
    for (const OrnamentSpec& o : l.ornaments)
        if (!Sane(o.position) || !Sane(o.length) || !Sane(o.sway) || !Sane(o.speed)) return "an ornament";
    for (const TrailSpec& t : l.trails)
        if (!all(t.points) || !Sane(t.moveSpeed) || !Sane(t.targetDistance)) return "a kite";
    for (const RailSpec& r : l.rails)
        if (!all(r.anchors) || !Sane(r.padding)) return "a rail";
    return std::nullopt;
}
}  // namespace

// The name is passed separately from the member, so renaming a member in C++ does not change the
// name the visitor gets, as long as the string stays.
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
    f("vine", vine);
    f("trigger", trigger);
}

void AreaSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
    f("strands", strands);
}

void TriggerAreaSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
    f("trigger", trigger);
}

void PlatformSpec::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    f("points", points);
    f("size", size);
    f("moveSpeed", moveSpeed);
    f("looping", looping);
    f("stoppingDistance", stoppingDistance);
    f("route", route);
    f("rail", rail);
}

void RaftSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
    f("drift", drift);
    f("driftSpeed", driftSpeed);
    f("floatForce", floatForce);
    f("strands", strands);
}

void WindSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
    f("angle", angle);
    f("maxForce", maxForce);
    f("minWait", minWait);
    f("maxWait", maxWait);
    f("seed", seed);
    f("layers", layers);
}

void BreakableSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("size", size);
    f("rotation", rotation);
    f("breakForceThreshold", breakForceThreshold);
    f("columns", columns);
    f("rows", rows);
}

void OrnamentSpec::Fields(Engine::FieldVisitor& f) {
    f("position", position);
    f("length", length);
    f("sway", sway);
    f("speed", speed);
    f("hang", hang);
    f("leaf", leaf);
}

void TrailSpec::Fields(Engine::FieldVisitor& f) {
    f("points", points);
    f("moveSpeed", moveSpeed);
    f("numberOfPoints", numberOfPoints);
    f("targetDistance", targetDistance);
}

void RailSpec::Fields(Engine::FieldVisitor& f) {
    f("anchors", anchors);
    f("padding", padding);
}

void LevelFile::Fields(Engine::FieldVisitor& f) {
    f("title", title);
    f("levelIndex", levelIndex);
    f("numberOfGrip", numberOfGrip);
    f("previousScene", previousScene);
    f("cameraMin", cameraMin);
    f("cameraMax", cameraMax);
    f("start", start);
    f("holds", holds);
    f("ground", ground);
    f("water", water);
    f("stars", stars);
    f("triggers", triggers);
    f("platforms", platforms);
    f("rafts", rafts);
    f("wind", wind);
    f("breakables", breakables);
    f("ornaments", ornaments);
    f("trails", trails);
    f("rails", rails);
}

// The first match wins. The pointer points into `holds`, so it is good only while that vector is
// unchanged and this LevelFile exists.
const HoldSpec* LevelFile::FindHold(const std::string& id) const {
    for (const HoldSpec& h : holds)
        if (h.id == id) return &h;
    return nullptr;
}

// Holds are searched before trigger areas. For a hold on a vine this is its position in the file,
// not where it has swung to.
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
    // Findings from the two checks above may already be in the list, so they come first and are
    // what ReadLevelFile reports.
    if (auto where = OutOfReach(*this)) {
        // Nothing else is worth checking in a file like this; Box2D would assert on it.
        out.push_back(*where + " has a value that is not finite or lies more than " +
                      std::to_string(static_cast<int>(MaxCoordinate)) + " m out");
        return out;
    }
    if (cameraMax.x <= cameraMin.x || cameraMax.y <= cameraMin.y) out.push_back("camera bounds are empty");
    // Needed besides the coordinate limit: corners at -10000 and 10000 each pass that one, yet lie
    // 20000 apart.
    if (cameraMax.x - cameraMin.x > MaxCameraSpan || cameraMax.y - cameraMin.y > MaxCameraSpan)
        out.push_back("camera bounds span more than " + std::to_string(static_cast<int>(MaxCameraSpan)) + " m");
    std::set<std::string> ids;
    int ends = 0;
    for (const HoldSpec& h : holds) {
        // A nameless hold is not put in `ids`, so two of them are reported as having no id rather
        // than as duplicates.
        if (h.id.empty())
            out.push_back("a hold has no id");
        else if (!ids.insert(h.id).second)
            out.push_back("two holds are called \"" + h.id + "\"");
        if (h.kind != "plain" && h.kind != "slippery" && h.kind != "trigger")
            out.push_back(Where(h) + " has an unknown kind \"" + h.kind + "\"");
        if (h.kind == "trigger" && !h.trigger) out.push_back(Where(h) + " is a trigger hold without a trigger");
        if (h.vine < 0) out.push_back(Where(h) + " has a vine shorter than 0");
        // Only a plain hold without an end trigger may swing: a slippery hold with a vine of 1 is
        // refused, and so is a plain end hold with one. A plain hold that carries a star or tip
        // passes.
        if (h.vine > 0 && (h.kind != "plain" || (h.trigger && h.trigger->type == "end")))
            out.push_back(Where(h) + " swings on a vine but is not a plain hold");
        if (h.trigger && !IsTriggerType(h.trigger->type))
            out.push_back(Where(h) + " has an unknown trigger type \"" + h.trigger->type + "\"");
        if (h.trigger && h.trigger->type == "end") ++ends;
        // Tests the centre alone and lets the edge pass: with the default bounds a hold at x =
        // 2.8125 is accepted, though part of its circle reaches beyond.
        if (h.position.x < cameraMin.x || h.position.x > cameraMax.x || h.position.y < cameraMin.y ||
            h.position.y > cameraMax.y)
            out.push_back(Where(h) + " lies outside the camera bounds");
    }
    for (const TriggerAreaSpec& t : triggers) {
        if (!IsTriggerType(t.trigger.type))
            out.push_back("a trigger area has an unknown type \"" + t.trigger.type + "\"");
        if (t.trigger.type == "end") ++ends;
    }
    // Holds and areas share one count, so an end hold together with an end area makes 2 and is
    // refused.
    if (ends != 1) out.push_back("a level needs exactly one end trigger, found " + std::to_string(ends));
    std::set<std::string> platformIds;
    for (const PlatformSpec& p : platforms) {
        std::string where = "platform \"" + p.id + "\"";
        if (p.id.empty())
            out.push_back("a platform has no id");
        else if (!platformIds.insert(p.id).second)
            out.push_back("two platforms are called \"" + p.id + "\"");
        // The cast keeps the comparison signed; against an unsigned size, a rail of -1 would turn
        // into a huge number and be refused. With two rails, 0 and 1 are valid, 2 is not, and a
        // negative value means the platform uses its own points.
        if (p.rail >= static_cast<int>(rails.size()))
            out.push_back(where + " rides a rail the level does not have");
        else if (p.rail < 0 && p.points.empty())
            out.push_back(where + " has no waypoints");
        if (p.moveSpeed <= 0) out.push_back(where + " needs a moveSpeed above 0");
        // Route platforms join the built level's holds under their id, and that map has room for
        // one collider per id.
        if (p.route && FindHold(p.id)) out.push_back(where + " on the route shares its id with a hold");
    }
    for (const RaftSpec& r : rafts) {
        if (r.size.x <= 0 || r.size.y <= 0) out.push_back("a raft needs a size above 0");
        if (r.drift < 0 || r.driftSpeed < 0) out.push_back("a raft needs a drift and driftSpeed of at least 0");
        if (r.floatForce <= 0) out.push_back("a raft needs a floatForce above 0");
        if (!WaterUnder(r)) out.push_back("a raft floats on no water");
    }
    for (const WindSpec& w : wind) {
        if (w.maxForce < 0) out.push_back("a wind area has a negative maxForce");
        // Equal waits are allowed, so 1 and 1 pass, while 0 and 2 fail on the first half of the
        // test.
        if (w.minWait <= 0 || w.maxWait < w.minWait) out.push_back("a wind area needs 0 < minWait <= maxWait");
        for (const std::string& layer : w.layers)
            if (Engine::LayerMask::NameToLayer(layer) < 0)
                out.push_back("a wind area names an unknown layer \"" + layer + "\"");
    }
    for (const BreakableSpec& b : breakables)
        if (b.columns < 1 || b.rows < 1) out.push_back("a breakable needs at least one column and row");
    for (const OrnamentSpec& o : ornaments) {
        if (o.length <= 0) out.push_back("an ornament needs a length above 0");
        if (o.hang != "lantern" && o.hang != "bell" && o.hang != "none")
            out.push_back("an ornament hangs an unknown \"" + o.hang + "\"");
    }
    for (const TrailSpec& t : trails) {
        if (t.points.empty()) out.push_back("a kite has no waypoints");
        if (t.numberOfPoints < 2) out.push_back("a kite's tail needs at least 2 points");
    }
    // PlatformPath relies on this: it counts down from the number of anchors less one, which would
    // wrap round on an empty rail.
    for (const RailSpec& r : rails)
        if (r.anchors.size() < 2) out.push_back("a rail needs at least two anchors");
    // Looks through `holds` only, so a platform's id cannot be the start even when the platform is
    // on the route.
    const HoldSpec* first = FindHold(start);
    if (!first)
        out.push_back("the start hold \"" + start + "\" does not exist");
    else if (first->kind == "trigger")
        out.push_back("the start hold cannot be a trigger hold");
    return out;
}

// The raft's centre must lie within the water's width, and no further above or below the water
// than the raft's own height. For water centred on y = 0 and 2 high, a raft 0.4 high is accepted
// at y = 1.3 but not at 1.5. Where areas overlap, the first in the file is taken.
const AreaSpec* LevelFile::WaterUnder(const RaftSpec& r) const {
    for (const AreaSpec& w : water)
        if (std::fabs(r.position.x - w.position.x) <= w.size.x * 0.5f &&
            std::fabs(r.position.y - w.position.y) <= w.size.y * 0.5f + r.size.y)
            return &w;
    return nullptr;
}

// Anchors A B C D give A B C D C B: the loop starts at k = 3, steps down before each use and so
// adds the anchors at 2 and 1. Neither end is repeated, since the platform is already at D and
// looping brings it back to A. Two anchors add nothing, as A B already goes there and back.
std::vector<Engine::Vec2> LevelFile::PlatformPath(const PlatformSpec& p) const {
    if (p.rail < 0 || p.rail >= static_cast<int>(rails.size())) return p.points;
    std::vector<Engine::Vec2> path = rails[static_cast<size_t>(p.rail)].anchors;
    // Back along the cable: the inner anchors again in reverse, then it loops to the first.
    for (size_t k = path.size() - 1; k-- > 1;) path.push_back(path[k]);
    return path;
}

// Pads to two digits and lets longer numbers grow: 3 gives Level03 and 120 gives Level120. The
// buffer has room for any 32-bit index, sign included.
std::string LevelFilePath(int levelIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/Level%02d.json", levelIndex);
    return name;
}

// The temporary shared pointer lives until the call returns, which keeps the JSON alive while it
// is read.
std::optional<LevelFile> LoadLevelFile(const std::string& relativePath, std::string* error) {
    return ReadLevelFile(Engine::Assets::Shared(relativePath).get(), relativePath, error);
}

std::optional<LevelFile> ReadLevelFile(const Engine::Json* json, const std::string& relativePath, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelFile> {
        // Written only on failure, so a caller's string keeps its old text after a successful
        // read. Passing null for `error` is allowed.
        if (error) *error = relativePath + ": " + why;
        return std::nullopt;
    };
    if (!json) return fail("missing, not JSON or too large");
    LevelFile level;
    try {
        // An exception thrown while the values are read becomes an ordinary failure with its text
        // as the reason, and the half-filled level is dropped.
        Engine::FromJsonInPlace(*json, level);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::vector<std::string> problems = level.Problems();
    // Only the first problem reaches the caller; a file with several shows the next one after the
    // first is put right. Problems itself gives the whole list.
    if (!problems.empty()) return fail(problems.front());
    return level;
}

}  // namespace Vintrel
