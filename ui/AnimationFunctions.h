#pragma once
/// Operations that animation events call by name: sounds, footsteps, a body reset, and enter and
/// exit events wired in the scene.
#include <vector>

#include "core/AudioDetail.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/events/SceneEvent.h"
#include "engine/physics/Rigidbody2D.h"

namespace Vintrel {

class AnimationFunctions : public Engine::Component {
public:
    Engine::Prefab prefab;
    Engine::Ref<Engine::Transform> spawnPoint;
    Engine::Ref<Engine::AudioSource> footstepSource;
    std::vector<Engine::AudioClipPtr> footstepSounds;
    /// Played by name through the effect player.
    AudioDetail audioToPlay;
    Engine::SceneEvent OnAnimationEnter;
    Engine::SceneEvent OnAnimationExit;
    Engine::Ref<Engine::Rigidbody2D> rb;

    /// Stops the body dead, when there is one.
    void ResetRigidBody();
    /// The effect named like `audioToPlay`'s clip, at its volume, at the source's own pitch.
    void PlaySound();
    /// One footstep drawn at random, over any still sounding.
    void PlayFootStepSound();
    void OnAnimationEnterEvent();
    void OnAnimationExitEvent();

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
