/*
 * Finds out whether a fallen climber can climb back: it drops one at sample points on ground and
 * rafts and lets scripted play look for a hold. Check opens the level once to copy its file, turns
 * areas into x positions and passes them to TryLanding. Each sample gets a session of its own, so
 * no landing inherits a moved raft or a changed climber from the one before.
 */
#include "gameplay/levels/GroundReach.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/LevelFile.h"
#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/NaiveClimber.h"

namespace Vintrel::GroundReach {

namespace {
/// Holds stand within this of the middle: the view's edges are walls.
constexpr float PlayableHalfWidth = 2.3f;
/// A climber dropped with its hand this high above the ground lands on its feet.
constexpr float DropHeight = 2.1f;

// False means the sample could not be set up and Check drops it; a climber that fails to get back
// still returns true, with out.reached false.
bool TryLanding(int levelIndex, float x, float top, Landing& out) {
    LevelSession session;
    if (!session.Open(levelIndex)) return false;
    LevelManager* level = session.Manager();
    // The session's own climber goes first and the level's reference to it is cleared, so the
    // dropped one takes its place.
    if (PlayerHandController* old = session.Climber()) Engine::Destroy(&old->gameObject());
    level->player.Reset();
    if (!level->SpawnClimber({x - level->handPadding, top + DropHeight}, false)) return false;
    session.Frame();
    NaiveClimber::Player player(session, 7);
    out.reached = player.GetBackOnTheWall(4);
    if (out.reached)
        if (LevelContent* content = session.Content())
            for (const auto& [id, hold] : content->Built().holds)
                if (hold == level->lastCollider.Get()) out.hold = id;
    return true;
}
}  // namespace

std::vector<Landing> Check(int levelIndex) {
    std::vector<Landing> out;
    LevelSession probe;
    if (!probe.Open(levelIndex)) return out;
    LevelContent* content = probe.Content();
    if (!content || !content->File()) return out;
    LevelFile level = *content->File();
    auto land = [&](const AreaSpec& area, int index, bool raft, float margin) {
        // An area centred on 0 and 6 wide with margin 0.3 would run from -2.7 to 2.7; the walls
        // cut that to -2.3 and 2.3, so the samples are -2.3, 0 and 2.3.
        float left = std::max(area.position.x - area.size.x * 0.5f + margin, -PlayableHalfWidth);
        float right = std::min(area.position.x + area.size.x * 0.5f - margin, PlayableHalfWidth);
        if (left > right) return;
        float top = area.position.y + area.size.y * 0.5f;
        for (float x : {left, (left + right) * 0.5f, right}) {
            Landing landing;
            landing.ground = index;
            landing.raft = raft;
            landing.x = x;
            if (TryLanding(levelIndex, x, top, landing)) out.push_back(landing);
        }
    };
    for (size_t g = 0; g < level.ground.size(); ++g)
        if (!level.ground[g].strands.value_or(false)) land(level.ground[g], static_cast<int>(g), false, 0.3f);
    // A raft is landed on where it starts; a narrow one only in its middle.
    for (size_t r = 0; r < level.rafts.size(); ++r)
        if (!level.rafts[r].strands)
            land(AreaSpec{level.rafts[r].position, level.rafts[r].size, std::nullopt}, static_cast<int>(r), true, 0.3f);
    return out;
}

}  // namespace Vintrel::GroundReach
