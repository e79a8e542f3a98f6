/*
 * Searches for a climb depth first, with touches on a running level session. Search::Run keeps a
 * stack of nodes, one per hold on the current path, and gives the top node's next try to Attempt.
 * A grab pushes a child node whose prefix holds the touches so far; a failure means the session no
 * longer matches the node, so Restore opens a fresh one and replays the prefix. Plan ranks holds
 * by hops to the end hold to steer the order. A win counts as solved only after Replay repeats it
 * in a new session.
 */
#include "gameplay/levels/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/SafeFile.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/LevelFile.h"
#include "gameplay/levels/LevelSolution.h"
#include "gameplay/levels/TouchGeometry.h"

namespace Vintrel::LevelBot {

namespace {

using Engine::Vec2;

const bool solveOption =
    Engine::AddGameOption("solve", "N", "level bot: find and store solutions of level N or levels N-M, then quit");

/// Longest hold-to-hold distance worth trying.
constexpr float MaxReach = 3.6f;
/// Distance that makes two holds neighbours when ranking routes.
constexpr float RouteReach = 3.1f;
constexpr int CandidatesPerHold = 5;
constexpr double MaxSwingSeconds = 3.0;
/// After a grab the climber must hang this long without a miss before the next move.
constexpr double SettleSeconds = 0.7;
/// On a slippery hold the hand slides off unless the next move starts at once.
constexpr double SlipperySettleSeconds = 0.05;
/// How long a release may take to reach a hold.
constexpr double GrabWindow = 1.2;

struct Variant {
    float releaseWithin;  // world units from the target
    float strength;       // share of a full-strength drag
    double pumpSeconds;   // swing away from the target first
    float aimUp;          // aim this far above the target
};
// Tried in this order for a candidate, so the plain full-strength drag comes first and the ones
// that pump come later.
constexpr Variant Variants[] = {
    {0.45f, 1.0f, 0.0, 0.0f},  {0.3f, 1.0f, 0.0, 0.15f}, {0.6f, 0.7f, 0.0, 0.0f},
    {0.45f, 1.0f, 0.45, 0.0f}, {0.35f, 1.0f, 0.8, 0.2f}, {0.5f, 0.5f, 0.0, 0.3f},
};
constexpr int VariantCount = static_cast<int>(sizeof Variants / sizeof Variants[0]);

struct Try {
    std::string target;
    int variant;
};

/// A place in the search: hanging from `hold` after `prefix`.
struct Node {
    std::string hold;
    std::vector<Engine::ScriptAction> prefix;
    // Level time at which the climber had settled here; a replay runs on to this moment so that
    // the next press comes at the same time as before.
    double resumeAt = 0;
    // The holds on the path to this one, itself included; TriesFrom leaves them out, so a path
    // does not aim back at its own holds.
    std::set<std::string> visited;
    std::vector<Try> tries;
    // The next entry of `tries`; it survives backtracking, so a try is made once per node.
    size_t next = 0;
};

enum class Outcome { Grabbed, Won, Failed };

class Search {
public:
    Search(int levelIndex, const Options& options) : levelIndex(levelIndex), options(options) {}

    Result Run();

private:
    bool Open();
    void Plan();
    std::vector<Try> TriesFrom(const std::string& hold, const std::set<std::string>& visited) const;
    /// Brings the session to `node`'s state: a fresh start and its prefix replayed.
    bool Restore(const Node& node);
    Outcome Attempt(const Try& t, std::string* grabbed);
    Vec2 FreeHand() const { return TouchGeometry::FreeHand(session); }
    void Log(const std::string& line) const {
        if (options.verbose) Engine::Console::Log(line);
    }

    int levelIndex;
    Options options;
    LevelSession session;
    LevelFile level;
    std::map<std::string, Vec2> holdAt;
    std::map<std::string, int> hopsToEnd;
    // Maps the current session's colliders to ids. The pointers belong to one fresh start, so Run
    // refills this before an attempt.
    std::map<const Engine::Collider2D*, std::string> holdIds;
    std::string endHold;
    /// Ids of the platforms on the route.
    std::set<std::string> moving;
    /// Why the last attempt failed.
    std::string failure;
};

bool Search::Open() {
    std::string error;
    if (!session.Open(levelIndex, &error)) return false;
    return session.Manager() != nullptr;
}

// Fills holdAt and endHold, then measures hops by a breadth-first walk outwards from the end hold.
// With the end at height 10 and holds straight below it at 7 and 4, both gaps are 3 and within
// RouteReach, so the hops are 0, 1 and 2.
void Search::Plan() {
    std::vector<std::string> grabbable;
    for (const HoldSpec& h : level.holds) {
        if (h.kind == "trigger") continue;
        holdAt[h.id] = h.position;
        grabbable.push_back(h.id);
        if (h.trigger && h.trigger->type == "end") endHold = h.id;
    }
    // Platforms on the route are planned from where they start and aimed at where they are.
    for (const PlatformSpec& p : level.platforms)
        if (std::vector<Vec2> path = level.PlatformPath(p); p.route && !path.empty()) {
            holdAt[p.id] = path.front();
            grabbable.push_back(p.id);
            moving.insert(p.id);
        }
    // Hops to the end hold over neighbours: the search tries holds that lead there first.
    std::deque<std::string> queue;
    if (!endHold.empty()) {
        hopsToEnd[endHold] = 0;
        queue.push_back(endHold);
    }
    while (!queue.empty()) {
        std::string h = queue.front();
        queue.pop_front();
        // A hold is queued when it first gets a count; breadth-first order makes that count the
        // smallest.
        for (const std::string& g : grabbable)
            if (!hopsToEnd.count(g) && (holdAt[g] - holdAt[h]).Length() <= RouteReach) {
                hopsToEnd[g] = hopsToEnd[h] + 1;
                queue.push_back(g);
            }
    }
}

// Lists unvisited holds within MaxReach, fewest hops first and then nearest, cut to
// CandidatesPerHold. All variants of one candidate come before the next candidate.
std::vector<Try> Search::TriesFrom(const std::string& hold, const std::set<std::string>& visited) const {
    Vec2 from = holdAt.at(hold);
    std::vector<std::string> near;
    for (const auto& [id, at] : holdAt)
        if (!visited.count(id) && (at - from).Length() <= MaxReach) near.push_back(id);
    // A hold with no chain to the end gets the largest int: it sorts last but can still be tried,
    // as MaxReach is longer than RouteReach.
    auto hops = [this](const std::string& id) {
        auto it = hopsToEnd.find(id);
        return it == hopsToEnd.end() ? std::numeric_limits<int>::max() : it->second;
    };
    std::stable_sort(near.begin(), near.end(), [&](const std::string& a, const std::string& b) {
        if (hops(a) != hops(b)) return hops(a) < hops(b);
        return (holdAt.at(a) - from).Length() < (holdAt.at(b) - from).Length();
    });
    if (near.size() > static_cast<size_t>(CandidatesPerHold)) near.resize(CandidatesPerHold);
    std::vector<Try> tries;
    for (const std::string& id : near)
        for (int v = 0; v < VariantCount; ++v) tries.push_back({id, v});
    return tries;
}

// False when the level does not open or ends during the replay. An empty prefix, as at the root,
// just lets the level run to resumeAt.
bool Search::Restore(const Node& node) {
    if (!Open()) return false;
    session.PlayScript(node.prefix);
    while (session.LevelTime() < node.resumeAt && !session.Ended()) session.Frame();
    return !session.Ended();
}

// Plays one press, swing and release, then watches the result. The session must stand at the
// node's state and holdIds must match its colliders. `grabbed` is written only for
// Outcome::Grabbed; a failure leaves its reason in `failure`.
Outcome Search::Attempt(const Try& t, std::string* grabbed) {
    double attemptStart = session.LevelTime();
    auto Fail = [this, attemptStart](const char* why) {
        char extra[96];
        std::snprintf(extra, sizeof extra, " after %.2f s, free hand at (%.2f, %.2f)",
                      session.LevelTime() - attemptStart, FreeHand().x, FreeHand().y);
        failure = std::string(why) + extra;
        return Outcome::Failed;
    };
    const Variant& v = Variants[t.variant];
    Vec2 target = holdAt.at(t.target) + Vec2{0, v.aimUp};
    // Set when the target is a moving platform, so that follow can aim at its collider's present
    // centre; null leaves the target where it was planned.
    const Engine::Collider2D* rides = nullptr;
    if (moving.count(t.target))
        if (LevelContent* c = session.Content())
            if (auto it = c->Built().holds.find(t.target); it != c->Built().holds.end()) rides = it->second;
    auto follow = [&] {
        if (!rides) return;
        Vec2 lo, hi;
        rides->Bounds(lo, hi);
        target = (lo + hi) * 0.5f + Vec2{0, v.aimUp};
    };
    follow();
    // On ice, take it high: the hand slides down from wherever it lands.
    if (const HoldSpec* spec = level.FindHold(t.target); spec && spec->kind == "slippery") {
        // A bar 1.5 long is aimed at 0.75 - 0.25 = 0.5 above its middle, along its own axis; one
        // of 0.5 or less is aimed at its middle. This replaces the variant's aimUp.
        float up = std::max(0.0f, spec->length * 0.5f - 0.25f);
        target = spec->position + Engine::Rotate(Vec2{0, up}, spec->rotation);
    }
    using namespace TouchGeometry;
    float reach = FullDragUnits * v.strength * PixelsPerUnit();
    auto screenDir = [](Vec2 worldDir) { return ScreenDirection(worldDir); };

    int missesBefore = session.Manager()->Misses();
    // The swing aims around the hand the climber hangs by.
    Vec2 pivot = TouchGeometry::HoldingHand(session);
    Vec2 toward = (target - pivot).Normalized();
    // Start so that the finger has room to travel along the first direction.
    Vec2 press = PressFor(screenDir(toward), reach);
    session.Press(press);
    session.Frame();
    double t0 = session.LevelTime();
    while (session.LevelTime() < t0 + HoldDelay) session.Frame();

    Vec2 last = press;
    double swingStart = session.LevelTime();
    // If the hand never comes close enough, the loop ends on time and the finger lets go anyway;
    // the grab window below then decides.
    while (session.LevelTime() < swingStart + MaxSwingSeconds + v.pumpSeconds) {
        follow();
        Vec2 hand = FreeHand();
        bool pumping = session.LevelTime() < swingStart + v.pumpSeconds;
        if (!pumping && (hand - target).Length() < v.releaseWithin) break;
        Vec2 dir = (target - TouchGeometry::HoldingHand(session)).Normalized();
        // Pumping drags to the other side and down: a direction of (0.6, 0.8) becomes (-0.6,
        // -0.26) before it is normalised.
        if (pumping) dir = Vec2{-dir.x, dir.y * 0.3f - 0.5f}.Normalized();
        Vec2 finger = ClampSafe(press + screenDir(dir) * reach);
        // Moves of less than one pixel are not sent, which keeps them out of the stored script.
        if ((finger - last).Length() >= 1.0f) {
            session.Move(finger);
            last = finger;
        }
        session.Frame();
        if (session.Ended() || session.Manager()->Misses() > missesBefore) return Fail("missed while swinging");
    }
    session.Release();

    // Watch the grab and the hang that follows.
    Engine::Collider2D* before = session.LastGrabbed();
    // This limits the wait for a grab. Once the target is held, `end` moves to the settle time: a
    // grab at 10.0 s is watched until 10.7 s, or 10.05 s on a slippery hold.
    double end = session.LevelTime() + GrabWindow;
    double settleUntil = -1;
    while (session.LevelTime() < end) {
        session.Frame();
        if (session.Manager()->Won()) return Outcome::Won;
        if (session.Ended() || session.Manager()->Misses() > missesBefore)
            return Fail(settleUntil < 0 ? "missed" : "slipped off");
        PlayerHandController* climber = session.Climber();
        if (!climber || climber->isFreeFalling) return Fail("fell");
        Engine::Collider2D* now = session.LastGrabbed();
        if (now != before && settleUntil < 0) {
            auto it = holdIds.find(now);
            if (it == holdIds.end() || it->second != t.target) return Fail("grabbed another hold");
            const HoldSpec* spec = level.FindHold(t.target);
            bool slippery = spec && spec->kind == "slippery";
            settleUntil = session.LevelTime() + (slippery ? SlipperySettleSeconds : SettleSeconds);
            end = settleUntil;
        }
    }
    if (settleUntil < 0) return Fail("grabbed nothing");
    // Read again after the hang, since the hand may have moved on to another hold meanwhile; the
    // child node starts from what is held now.
    Engine::Collider2D* held = session.LastGrabbed();
    auto it = holdIds.find(held);
    if (it == holdIds.end()) return Fail("holds no hold");
    *grabbed = it->second;
    return Outcome::Grabbed;
}

Result Search::Run() {
    Result result;
    if (!Open()) {
        result.error = "level " + std::to_string(levelIndex) + " cannot be opened";
        return result;
    }
    LevelContent* content = session.Content();
    if (!content || !content->File()) {
        result.error = "level " + std::to_string(levelIndex) + " has no level file";
        return result;
    }
    // Copied because Restore reopens the session while the search still needs the level.
    level = *content->File();
    Plan();
    if (endHold.empty()) {
        result.error = "the bot climbs to an end hold; level " + std::to_string(levelIndex) + " has none";
        return result;
    }

    std::vector<Node> stack;
    Node root;
    root.hold = level.start;
    root.resumeAt = options.firstTouch;
    root.visited = {level.start};
    root.tries = TriesFrom(root.hold, root.visited);
    stack.push_back(std::move(root));
    // The session stands at the top node's state only right after a successful move.
    bool atTop = false;

    while (!stack.empty() && result.attempts < options.maxAttempts) {
        Node& node = stack.back();
        if (node.next >= node.tries.size()) {
            Log("  back from " + node.hold);
            stack.pop_back();
            atTop = false;
            continue;
        }
        // Advancing `next` before the attempt keeps a failed try from being picked again after a
        // restore.
        Try t = node.tries[node.next++];
        if (!atTop) {
            if (!Restore(node)) {
                result.error = "the search could not replay its own prefix";
                return result;
            }
        }
        // Colliders are new after every fresh start.
        holdIds.clear();
        if (LevelContent* c = session.Content())
            for (const auto& [id, col] : c->Built().holds) holdIds[col] = id;
        ++result.attempts;
        // Only touches recorded after this mark are new; earlier ones are already covered by the
        // node's prefix.
        size_t mark = session.Recorded().size();
        std::string grabbed;
        Outcome o = Attempt(t, &grabbed);
        Log("attempt " + std::to_string(result.attempts) + ": " + node.hold + " -> " + t.target + " variant " +
            std::to_string(t.variant) +
            (o == Outcome::Won       ? " won"
             : o == Outcome::Grabbed ? " grabbed"
                                     : " failed: " + failure));
        if (o == Outcome::Failed) {
            atTop = false;
            continue;
        }
        std::vector<Engine::ScriptAction> touches = node.prefix;
        const auto& recorded = session.Recorded();
        touches.insert(touches.end(), recorded.begin() + static_cast<std::ptrdiff_t>(mark), recorded.end());
        if (o == Outcome::Won) {
            for (const Node& n : stack) result.route.push_back(n.hold);
            result.route.push_back(t.target);
            result.actions = touches;
            // The search's own win is not enough: the touches must also finish the level from a
            // fresh start, by default without a miss. The search ends here either way.
            result.replay = Replay(levelIndex, touches);
            result.solved = result.replay.complete && (!options.noMisses || result.replay.misses == 0);
            if (!result.solved) result.error = "the found climb did not replay the same";
            return result;
        }
        Node child;
        child.hold = grabbed;
        child.prefix = std::move(touches);
        child.resumeAt = session.LevelTime();
        child.visited = node.visited;
        child.visited.insert(grabbed);
        child.tries = TriesFrom(grabbed, child.visited);
        // push_back may move the stack's nodes, so `node` must not be used after this line.
        stack.push_back(std::move(child));
        atTop = true;
    }
    result.error = stack.empty() ? "no route found" : "gave up after " + std::to_string(result.attempts) + " moves";
    return result;
}

}  // namespace

Result Solve(int levelIndex, const Options& options) {
    Search search(levelIndex, options);
    return search.Run();
}

// Expects actions in time order, since the last one sets the limit: a last touch at 14 s with 10
// extra seconds runs to 24 s at most. A level that does not open gives a default LevelRun.
LevelRun Replay(int levelIndex, std::vector<Engine::ScriptAction> actions, double extraSeconds) {
    LevelSession session;
    if (!session.Open(levelIndex)) return {};
    double last = actions.empty() ? 0 : actions.back().at;
    return session.Run(std::move(actions), last + extraSeconds);
}

int SolveFromCommandLine(const std::string& which) {
    int first = 0, last = -1;
    // "3" fills one number and becomes the range 3 to 3; "1-12" fills both. Text without a number
    // leaves last at -1 and is refused below.
    if (std::sscanf(which.c_str(), "%d-%d", &first, &last) == 1) last = first;
    if (first < 0 || last < first) {
        Engine::Console::Error("--solve needs a level index or a range (\"3\", \"1-12\")");
        return 2;
    }
    int failures = 0;
    for (int index = first; index <= last; ++index) {
        Options options;
        options.verbose = true;
        Result r = Solve(index, options);
        if (!r.solved) {
            Engine::Console::Error("level " + std::to_string(index) + ": " + r.error);
            ++failures;
            continue;
        }
        std::string levelPath = Engine::Assets::Path(LevelFilePath(index));
        // Cuts the five characters of ".json", so "x.json" becomes "x.solution.jsonl"; the path
        // must end in an extension of that length.
        std::string out = levelPath.substr(0, levelPath.size() - 5) + ".solution.jsonl";
        std::string error;
        if (!Engine::SafeFile::WriteAtomically(out, LevelSolution::Text(r.actions), &error)) {
            Engine::Console::Error("cannot write " + out + ": " + error);
            ++failures;
            continue;
        }
        std::string route;
        for (const std::string& h : r.route) route += (route.empty() ? "" : " ") + h;
        char line[256];
        // snprintf cuts a long route to fit the buffer; the stored solution is not affected.
        std::snprintf(line, sizeof line, "level %d solved in %d moves tried: %.1f s, %d stars, route %s -> %s", index,
                      r.attempts, r.replay.seconds, r.replay.stars, route.c_str(), out.c_str());
        Engine::Console::Log(line);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace Vintrel::LevelBot
