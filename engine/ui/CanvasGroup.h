#pragma once
/// Fades, disables or makes touch-transparent a whole UI subtree. Groups multiply down the tree:
/// alpha is the product of the groups above, interactable and blocksRaycasts hold only when
/// every group above allows them, unless a group ignores its parents.
#include "engine/core/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// What the groups on an object and above it allow.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State StateOf(const GameObject& go);
    /// Folds the enabled groups of one object into the state inherited from its parent.
    static State Apply(const GameObject& go, State inherited);

    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine
