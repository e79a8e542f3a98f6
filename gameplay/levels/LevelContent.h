#pragma once
/// The one component in a level scene that holds the level itself: on creation it reads its
/// level file, builds the level's objects and hands the level manager its grip budget, exit scene
/// and start hold. Everything else in a level scene is the shared rig.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "gameplay/levels/LevelBuilder.h"
#include "gameplay/levels/LevelFile.h"

namespace Vintrel {

class LevelManager;

class LevelContent : public Engine::Component {
public:
    /// The level file under data/ ("levels/Level03.json").
    std::string level;
    Engine::Ref<LevelManager> levelManager;

    /// The file as read; null when it could not be read.
    const LevelFile* File() const;
    const BuiltLevel& Built() const { return built; }

    void Awake() override;
    void Fields(Engine::FieldVisitor& f) override;

    struct Prepared;

private:
    std::shared_ptr<const Prepared> prepared;
    BuiltLevel built;
};

}  // namespace Vintrel
