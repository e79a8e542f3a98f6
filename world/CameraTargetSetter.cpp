#include "world/CameraTargetSetter.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/TestHooks.h"
#include "gameplay/PlayerHandController.h"

namespace Vintrel {
namespace {
const Engine::Registrar<CameraTargetSetter> registrar("CameraTargetSetter");
const bool resetHook = Engine::TestHooks::Add([] {
    CameraTargetSetter::OnSetSingleTarget.Reset();
    CameraTargetSetter::OnSetMultiTargetTarget.Reset();
});
}  // namespace

void CameraTargetSetter::Fields(Engine::FieldVisitor& f) {
    f("triggerTag", triggerTag);
    f("singleTarget", singleTarget);
    f("multiTarget", multiTarget);
    f("timeToFollowTarget", timeToFollowTarget);
    f("totalTimeToMove", totalTimeToMove);
    f("OnTargetSet", OnTargetSet);
    f("OnTargetUnSet", OnTargetUnSet);
}

void CameraTargetSetter::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (!other.CompareTag(triggerTag)) return;
    auto* own = gameObject().GetComponent<Engine::Collider2D>();
    // A climber enters with every limb in the same step: those contacts are already buffered when
    // the first one switches the area off, and must not set it off again.
    if (singleTarget && own && !own->enabled()) return;
    OnTargetSet.Invoke();
    if (singleTarget) {
        // The climber's colliders sit on its limbs; the controller is on the climber's root.
        if (auto* climber = other.gameObject().GetComponentInParent<PlayerHandController>()) {
            climber->ChangeActiveState(false);
            Engine::Ref<PlayerHandController> ref(climber);
            // Owned by this area so a scene change cancels it with everything else.
            StaticFunctions::DelayExecute(
                this,
                [ref] {
                    if (ref) ref->ChangeActiveState(true);
                },
                timeToFollowTarget + 1, false);
        }
        OnSetSingleTarget.Emit(singleTarget.Get(), timeToFollowTarget, totalTimeToMove);
        if (own) own->SetEnabled(false);
    } else if (!multiTarget.empty()) {
        OnSetMultiTargetTarget.Emit(&multiTarget);
    }
}

void CameraTargetSetter::OnTriggerExit2D(Engine::Collider2D& other) {
    if (!other.CompareTag(triggerTag)) return;
    OnTargetUnSet.Invoke();
    if (!multiTarget.empty()) OnSetMultiTargetTarget.Emit(nullptr);
}

}  // namespace Vintrel
