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

bool TryLanding(int levelIndex, float x, float top, Landing& out) {
    LevelSession session;
    if (!session.Open(levelIndex)) return false;
    LevelManager* level = session.Manager();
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
    for (size_t g = 0; g < level.ground.size(); ++g) {
        const AreaSpec& ground = level.ground[g];
        if (ground.strands.value_or(false)) continue;
        float left = std::max(ground.position.x - ground.size.x * 0.5f + 0.3f, -PlayableHalfWidth);
        float right = std::min(ground.position.x + ground.size.x * 0.5f - 0.3f, PlayableHalfWidth);
        if (left > right) continue;
        float top = ground.position.y + ground.size.y * 0.5f;
        for (float x : {left, (left + right) * 0.5f, right}) {
            Landing landing;
            landing.ground = static_cast<int>(g);
            landing.x = x;
            if (TryLanding(levelIndex, x, top, landing)) out.push_back(landing);
        }
    }
    return out;
}

}  // namespace Vintrel::GroundReach
