#include "engine/ui/UITree.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace Engine {
namespace {

void ApplyMask(UINode& node) {
    auto* mask = node.object->GetComponent<RectMask2D>();
    if (!mask || !mask->enabled()) return;
    Rect r = node.placement.CanvasRect();
    node.clip = node.clipped ? Rect::Intersect(node.clip, r) : r;
    node.clipped = true;
}

void Walk(const UINode& node, const std::function<bool(const UINode&)>& visit) {
    if (!visit(node)) return;
    auto children = node.object->transform().Children();  // a copy: visitors may re-parent
    for (Transform* t : children) {
        GameObject& g = t->gameObject();
        if (!g.activeSelf() || g.IsDestroying()) continue;
        LayoutGroup::ApplyAll(g);  // sizes this object before it is placed
        UINode child;
        child.object = &g;
        child.rectTransform = g.GetComponent<RectTransform>();
        child.placement = RectTransform::PlaceChild(node.placement, child.rectTransform,
                                                    {g.transform().localScale.x, g.transform().localScale.y});
        child.group = CanvasGroup::Apply(g, node.group);
        child.clipped = node.clipped;
        child.clip = node.clip;
        child.depth = node.depth + 1;
        ApplyMask(child);
        Walk(child, visit);
    }
}

}  // namespace

bool UINode::Contains(Vec2 p) const { return placement.CanvasRect().Contains(p) && (!clipped || clip.Contains(p)); }

void WalkCanvas(Canvas& canvas, const std::function<bool(const UINode&)>& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy() || root.IsDestroying()) return;
    LayoutGroup::ApplyAll(root);
    UINode node;
    node.object = &root;
    node.rectTransform = root.GetComponent<RectTransform>();
    node.placement = canvas.RootPlacement();
    node.group = CanvasGroup::Apply(root, {});
    ApplyMask(node);
    Walk(node, visit);
}

}  // namespace Engine
