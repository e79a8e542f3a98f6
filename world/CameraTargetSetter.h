#pragma once
/// A trigger area that announces camera target requests and, for a single target, pauses the
/// climber while the view is meant to look at it. A single-target area fires once per scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "engine/events/SceneEvent.h"

namespace Vintrel {

class CameraTargetSetter : public Engine::Component {
public:
    std::string triggerTag = "Player";
    Engine::Ref<Engine::Transform> singleTarget;
    std::vector<Engine::Ref<Engine::Transform>> multiTarget;
    float timeToFollowTarget = 0;
    float totalTimeToMove = 0;
    Engine::SceneEvent OnTargetSet;
    Engine::SceneEvent OnTargetUnSet;

    /// (target, time to look at it, travel time).
    inline static Engine::Event<Engine::Transform*, float, float> OnSetSingleTarget;
    /// The targets to frame; empty means back to normal.
    inline static Engine::Event<const std::vector<Engine::Ref<Engine::Transform>>*> OnSetMultiTargetTarget;

    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
