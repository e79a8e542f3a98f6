#pragma once
/// Turns a level file into the level's scene objects: backdrop, rock face, ground, water, holds,
/// stars, trigger areas, moving platforms, wind, breakables, ornaments, kites, rails and the
/// camera's boundary. The one builder behind every level scene, the
/// tests and the level bot.
#include <map>
#include <string>

#include "engine/core/Fields.h"
#include "gameplay/levels/LevelFile.h"

namespace Engine {
class Collider2D;
class GameObject;
class Scene;
}  // namespace Engine

namespace Vintrel {

struct BuiltLevel {
    /// The root every built object hangs under.
    Engine::GameObject* root = nullptr;
    Engine::Collider2D* startHold = nullptr;
    /// Hold colliders by their file id.
    std::map<std::string, Engine::Collider2D*> holds;
};

namespace LevelBuilder {

/// Object name of a hold in the scene.
std::string HoldName(const std::string& id);
/// Object names of a moving platform and of its waypoints' parent.
std::string PlatformName(const std::string& id);
std::string PlatformPathName(const std::string& id);
/// The scene-file entry that builds the level (one root object named "LevelContent").
Engine::Json Describe(const LevelFile& level);

/// The entries Build makes objects from, worked out from the level file and its world's look:
/// kept, a level opened again is built without working them out again.
struct LevelEntries {
    /// Put under the main camera.
    Engine::Json sky;
    /// Describe's entry.
    Engine::Json level;
};
LevelEntries Entries(const LevelFile& level);

/// Builds the level into `scene` and runs the new objects' lifecycle. The sky goes under the main
/// camera when there is one.
BuiltLevel Build(const LevelFile& level, Engine::Scene& scene);
/// The same from entries Entries made for `level`.
BuiltLevel Build(const LevelFile& level, const LevelEntries& entries, Engine::Scene& scene);

}  // namespace LevelBuilder
}  // namespace Vintrel
