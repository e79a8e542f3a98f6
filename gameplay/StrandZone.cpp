/*
 * Counts how long the climber touches this zone while holding nothing, and strands the level when
 * the time is up. Collision and trigger callbacks both feed one list of touching colliders, and
 * FixedUpdate turns it into two timers: time stranded, and time away since the last contact.
 */
#include "gameplay/StrandZone.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/time/Clock.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "world/Raft.h"

namespace Vintrel {

namespace {
const Engine::Registrar<StrandZone> registrar("StrandZone");
constexpr float LeaveSeconds = 1.0f;
}  // namespace

void StrandZone::Fields(Engine::FieldVisitor& f) { f("seconds", seconds); }

void StrandZone::Enter(Engine::Collider2D* other) {
    if (!other || !other->gameObject().CompareTag("Player")) return;
    touching.emplace_back(other);
}

void StrandZone::Leave(Engine::Collider2D* other) {
    std::erase_if(touching, [other](const Engine::Ref<Engine::Collider2D>& c) { return !c || c.Get() == other; });
}

void StrandZone::OnCollisionEnter2D(const Engine::Collision2D& c) { Enter(c.collider); }
void StrandZone::OnCollisionExit2D(const Engine::Collision2D& c) { Leave(c.collider); }
void StrandZone::OnTriggerEnter2D(Engine::Collider2D& other) { Enter(&other); }
void StrandZone::OnTriggerExit2D(Engine::Collider2D& other) { Leave(&other); }

void StrandZone::FixedUpdate() {
    std::erase_if(touching, [](const Engine::Ref<Engine::Collider2D>& c) { return !c; });
    LevelManager* level = LevelManager::i;
    PlayerHandController* climber = level ? level->player.Get() : nullptr;
    // True only with a level and a climber, which is what lets the next test use level without its
    // own null check.
    bool holdsNothing = climber && climber->isActive && climber->isFreeFalling;
    float step = Engine::Time().PhysicsStep();
    // Standing on a raft is standing on ground, even with a foot in the water.
    if (!holdsNothing || level->Won() || level->Lost() || Raft::AnyCarries()) {
        stranded = away = 0;
        return;
    }
    if (touching.empty()) {
        // A body bobbing at the surface leaves and enters again: only a real way out counts.
        away += step;
        // A shorter absence only pauses the count: 0.6 s in, 0.5 s out and 0.4 s in again add up
        // to the default 1 s.
        if (away >= LeaveSeconds) stranded = 0;
        return;
    }
    away = 0;
    stranded += step;
    if (stranded < seconds) return;
    // Cleared first, so another full wait must pass before Strand is called again.
    stranded = 0;
    level->Strand();
}

}  // namespace Vintrel
