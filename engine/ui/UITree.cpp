#include "engine/ui/UITree.h"

#include <deque>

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

/// The children copied at each depth of the walk in progress, kept between walks: the UI is
/// walked on every raycast and every drawn frame. A walk started inside another gets its own.
std::deque<std::vector<Transform*>> keptChildren;  // a deque: deeper levels added keep these in place
int walksRunning = 0;

void Walk(const UINode& node, const std::function<bool(const UINode&)>& visit, bool kept) {
    if (!visit(node)) return;
    std::vector<Transform*> own;
    size_t level = static_cast<size_t>(node.depth);
    if (kept && keptChildren.size() <= level) keptChildren.resize(level + 1);
    auto& children = kept ? keptChildren[level] : own;
    const auto& now = node.object->transform().Children();
    children.assign(now.begin(), now.end());  // a copy: visitors may re-parent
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
        Walk(child, visit, kept);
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
    bool kept = walksRunning == 0;
    ++walksRunning;
    struct Leave {
        ~Leave() { --walksRunning; }
    } leave;
    Walk(node, visit, kept);
}

}  // namespace Engine
