#pragma once
/// A scene file's physics built with Box2D alone: the same bodies, fixtures and joints the
/// physics components make from the file (they are read with the components' own fields and
/// shape code), with no game objects, no transform sync, no contact dispatch and no effectors.
/// The benchmark steps it beside the same scene run through the engine.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Fields.h"

class b2World;

namespace Engine {

class Box2DScene {
public:
    /// Builds from a parsed scene file; null (logged) when an entry cannot be read.
    static std::unique_ptr<Box2DScene> FromFile(const Json& sceneFile);
    /// Reads data/scenes/NAME.json through the assets.
    static std::unique_ptr<Box2DScene> Load(const std::string& sceneName);
    ~Box2DScene();

    void Step(float dt);
    uint64_t StateHash() const;
    int BodyCount() const;
    int FixtureCount() const;
    int JointCount() const;
    b2World& B2();

private:
    Box2DScene();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
