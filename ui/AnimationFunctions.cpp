/*
 * Ties the component and five of its methods to string names during static initialisation, so that
 * scene data can reach them. Each handler works on what the scene filled in through Fields: a
 * body, a footstep source with its clips, one sound, and two events that are simply passed on. The
 * sound and body handlers do nothing when the object they need is absent.
 */
#include "ui/AnimationFunctions.h"

#include "core/AudioManager.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"

namespace Vintrel {

namespace {
const Engine::Registrar<AnimationFunctions> registrar("AnimationFunctions");
using AF = AnimationFunctions;
// The strings are the lookup keys, so renaming a C++ method must leave its string alone or scenes
// that name it lose the call.
const Engine::SceneMethod<AF> resetMethod("AnimationFunctions", "ResetRigidBody", &AF::ResetRigidBody);
const Engine::SceneMethod<AF> soundMethod("AnimationFunctions", "PlaySound", &AF::PlaySound);
const Engine::SceneMethod<AF> stepMethod("AnimationFunctions", "PlayFootStepSound", &AF::PlayFootStepSound);
const Engine::SceneMethod<AF> enterMethod("AnimationFunctions", "OnAnimationEnterEvent", &AF::OnAnimationEnterEvent);
const Engine::SceneMethod<AF> exitMethod("AnimationFunctions", "OnAnimationExitEvent", &AF::OnAnimationExitEvent);
}  // namespace

void AnimationFunctions::Fields(Engine::FieldVisitor& f) {
    f("prefab", prefab);
    f("spawnPoint", spawnPoint);
    f("footstepSource", footstepSource);
    f("footstepSounds", footstepSounds);
    f("audioToPlay", audioToPlay);
    f("OnAnimationEnter", OnAnimationEnter);
    f("OnAnimationExit", OnAnimationExit);
    f("rb", rb);
}

void AnimationFunctions::ResetRigidBody() {
    if (!rb) return;
    rb->SetVelocity({0, 0});
    rb->SetAngularVelocity(0);
}

void AnimationFunctions::PlaySound() {
    if (AudioManager::instance) AudioManager::instance->Play(audioToPlay.clip, audioToPlay.volume, false);
}

void AnimationFunctions::PlayFootStepSound() {
    // The empty check comes before the random pick, which needs at least one clip.
    if (!footstepSource || footstepSounds.empty()) return;
    footstepSource->PlayOneShot(StaticFunctions::GetRandomElement(footstepSounds));
}

void AnimationFunctions::OnAnimationEnterEvent() { OnAnimationEnter.Invoke(); }
void AnimationFunctions::OnAnimationExitEvent() { OnAnimationExit.Invoke(); }

}  // namespace Vintrel
