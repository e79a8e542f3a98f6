/*
 * Works out what the groups around an object add up to. StateOf recurses to the topmost parent,
 * then Apply merges each object's enabled groups on the way back down.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {
namespace {
const Registrar<CanvasGroup> registrar("CanvasGroup");
}

CanvasGroup::State CanvasGroup::Apply(const GameObject& go, State state) {
    for (auto& c : go.Components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || !g->enabled() || g->IsDestroying()) continue;
        // Drops everything gathered so far, earlier groups on this same object included, before
        // this group's values go in: inherited alpha 0.5 with own alpha 0.8 gives 0.8, not 0.4.
        if (g->ignoreParentGroups) state = {};
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    return state;
}

CanvasGroup::State CanvasGroup::StateOf(const GameObject& go) {
    // Root first, as drawing walks it; recursion instead of a list, since controls ask every frame.
    const GameObject* parent = go.ParentObject();
    return Apply(go, parent ? StateOf(*parent) : State{});
}

void CanvasGroup::Fields(FieldVisitor& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace Engine
