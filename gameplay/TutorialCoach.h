#pragma once
/// The tutorial's coach: while a swing is held and the free hand is close enough to grab a hold, a
/// ghost hand with "Let go!" shows on that hold (the moment to release), and the first miss gets a
/// tip saying what happened and that it cost nothing here. Does nothing outside the tutorial.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"

namespace Engine {
class Collider2D;
class GameObject;
}  // namespace Engine

namespace Vintrel {

class LevelManager;
class PlayerHandController;

class TutorialCoach : public Engine::Component {
public:
    Engine::Ref<LevelManager> levelManager;
    /// The ghost hand and its "Let go!" line, shown on the hold in reach.
    Engine::Ref<Engine::GameObject> ghostHand;
    std::string missTip =
        "That was a miss: the hand closed on nothing. In a level it costs a grip; here it is free. "
        "Drag towards a hold to climb back on.";
    /// Pulses per second of the ghost hand (still with reduced motion).
    float pulseRate = 2.5f;

    /// The hold the ghost hand marks now, or none.
    Engine::Collider2D* Cued() const;
    /// How many times the ghost hand appeared.
    int CuesShown() const { return cuesShown; }
    bool MissExplained() const { return missExplained; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    PlayerHandController* TutorialClimber() const;
    Engine::Collider2D* HoldInReach(const PlayerHandController& climber) const;
    void ShowGhost(Engine::Collider2D* hold);

    Engine::Connection missConnection;
    Engine::Ref<Engine::Collider2D> cued;
    int cuesShown = 0;
    bool missExplained = false;
    float pulse = 0;
};

}  // namespace Vintrel
