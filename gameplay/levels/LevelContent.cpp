#include "gameplay/levels/LevelContent.h"

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/LevelManager.h"

namespace Vintrel {

namespace {
const Engine::Registrar<LevelContent> registrar("LevelContent");
}  // namespace

void LevelContent::Fields(Engine::FieldVisitor& f) {
    f("level", level);
    f("levelManager", levelManager);
}

void LevelContent::Awake() {
    std::string error;
    file = LoadLevelFile(level, &error);
    if (!file) {
        Logger::LogError("cannot build the level: " + error);
        return;
    }
    built = LevelBuilder::Build(*file, *gameObject().scene());
    if (LevelManager* manager = levelManager.Get()) {
        manager->numberOfGrip = file->numberOfGrip;
        manager->previousScene = file->previousScene;
        manager->startHold = built.startHold;
        manager->fallbackLevelIndex = file->levelIndex;
    }
}

}  // namespace Vintrel
