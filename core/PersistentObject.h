#pragma once
/// The splash scene's root that survives every scene load and carries the game manager and the
/// managers it references. A second copy (a reloaded splash scene) removes itself.
#include "engine/core/Component.h"

namespace Vintrel {

class GameManager;

class PersistentObject : public Engine::Component {
public:
    static PersistentObject* instance;
    /// True on phones; nothing in this build sets it, so desktop objects show everywhere.
    inline static bool isMobilePlatform = false;

    Engine::Ref<GameManager> gameManager;
    int targetFPS = 120;

    void Awake() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override {
        f("gameManager", gameManager);
        f("targetFPS", targetFPS);
    }
};

}  // namespace Vintrel
