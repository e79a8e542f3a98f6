#include "engine/ui/UITree.h"

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Changes.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace Engine {
namespace {

/// What the walk looks up on each object, kept until the object's components change (any added
/// one grows the list; a removed one is freed first) or an object is freed: the UI is walked on
/// every raycast and every drawn frame, and the lookups (a dynamic_cast per component, several
/// times an object) were most of a walk. The flags of the kept components are read every time.
struct Parts {
    const GameObject* object = nullptr;
    uint64_t stamp = 0;
    size_t componentCount = 0;
    bool overflow = false;  // more groups or layouts than kept here: looked up every time
    bool graphicsOverflow = false;
    RectTransform* rectTransform = nullptr;
    RectMask2D* mask = nullptr;
    uint8_t layoutCount = 0, groupCount = 0, graphicCount = 0;
    LayoutGroup* layouts[2] = {};
    CanvasGroup* groups[2] = {};
    Graphic* graphics[4] = {};
};

/// An open-addressed table keyed by object; emptied by moving the stamp, so it allocates only
/// while it grows to the UI's size.
struct PartsTable {
    std::vector<Parts> slots;
    size_t used = 0;
    uint64_t stamp = 1;
    uint64_t freed = 0;

    static size_t Hash(const GameObject* go) {
        auto v = reinterpret_cast<uintptr_t>(go);
        return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 20);
    }
    Parts* Find(const GameObject* go) {
        size_t mask = slots.size() - 1;
        for (size_t i = Hash(go) & mask;; i = (i + 1) & mask) {
            Parts& p = slots[i];
            if (p.stamp != stamp) return &p;
            if (p.object == go) return &p;
        }
    }
    void Grow() {
        std::vector<Parts> old;
        old.swap(slots);
        slots.assign(old.empty() ? 64 : old.size() * 2, Parts{});
        used = 0;
        for (Parts& p : old)
            if (p.stamp == stamp) {
                *Find(p.object) = p;
                ++used;
            }
    }
};
PartsTable keptParts;

Parts LookUp(GameObject& go) {
    Parts p;
    p.object = &go;
    p.componentCount = go.Components().size();
    // GetComponent's answers: the first of each kind that is not being destroyed.
    p.rectTransform = go.GetComponent<RectTransform>();
    p.mask = go.GetComponent<RectMask2D>();
    for (auto& c : go.Components()) {
        if (auto* l = dynamic_cast<LayoutGroup*>(c.get())) {
            if (p.layoutCount == 2)
                p.overflow = true;
            else
                p.layouts[p.layoutCount++] = l;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
            if (p.groupCount == 2)
                p.overflow = true;
            else
                p.groups[p.groupCount++] = g;
        } else if (auto* gr = dynamic_cast<Graphic*>(c.get())) {
            if (p.graphicCount == 4)
                p.graphicsOverflow = true;
            else
                p.graphics[p.graphicCount++] = gr;
        }
    }
    return p;
}

bool StillHolds(const Parts& p, const GameObject& go) {
    return p.componentCount == go.Components().size() && !(p.rectTransform && p.rectTransform->IsDestroying()) &&
           !(p.mask && p.mask->IsDestroying());
}

Parts PartsOf(GameObject& go) {
    PartsTable& t = keptParts;
    if (t.freed != ObjectsFreed()) {  // a freed object's address may come back as another's
        t.freed = ObjectsFreed();
        ++t.stamp;
        t.used = 0;
    }
    if (t.slots.empty() || (t.used + 1) * 2 > t.slots.size()) t.Grow();
    Parts* p = t.Find(&go);
    if (p->stamp != t.stamp) {
        *p = LookUp(go);
        p->stamp = t.stamp;
        ++t.used;
    } else if (!StillHolds(*p, go)) {
        *p = LookUp(go);
        p->stamp = t.stamp;
    }
    return *p;
}

void KeepGraphics(UINode& node, const Parts& parts) {
    node.graphics = parts.graphicsOverflow ? nullptr : parts.graphics;
    node.graphicCount = parts.graphicsOverflow ? -1 : parts.graphicCount;
}

void ApplyLayouts(GameObject& go, const Parts& parts) {
    if (parts.overflow) return LayoutGroup::ApplyAll(go);
    for (uint8_t i = 0; i < parts.layoutCount; ++i)
        if (parts.layouts[i]->isActiveAndEnabled()) parts.layouts[i]->ApplyLayout();
}

/// CanvasGroup::Apply over the kept groups.
CanvasGroup::State ApplyGroups(const GameObject& go, const Parts& parts, CanvasGroup::State state) {
    if (parts.overflow) return CanvasGroup::Apply(go, state);
    for (uint8_t i = 0; i < parts.groupCount; ++i) {
        const CanvasGroup* g = parts.groups[i];
        if (!g->enabled() || g->IsDestroying()) continue;
        if (g->ignoreParentGroups) state = {};
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    return state;
}

void ApplyMask(UINode& node, const Parts& parts) {
    RectMask2D* mask = parts.mask;
    if (!mask || !mask->enabled()) return;
    Rect r = node.placement.CanvasRect();
    node.clip = node.clipped ? Rect::Intersect(node.clip, r) : r;
    node.clipped = true;
}

/// The children copied at each depth of the walk in progress, kept between walks: the UI is
/// walked on every raycast and every drawn frame. A walk started inside another gets its own.
std::deque<std::vector<Transform*>> keptChildren;  // a deque: deeper levels added keep these in place
int walksRunning = 0;

void Walk(const UINode& node, UIVisitor visit, bool kept) {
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
        Parts parts = PartsOf(g);
        ApplyLayouts(g, parts);  // sizes this object before it is placed
        UINode child;
        child.object = &g;
        child.rectTransform = parts.rectTransform;
        child.placement = RectTransform::PlaceChild(node.placement, child.rectTransform,
                                                    {g.transform().localScale.x, g.transform().localScale.y});
        child.group = ApplyGroups(g, parts, node.group);
        child.clipped = node.clipped;
        child.clip = node.clip;
        child.depth = node.depth + 1;
        ApplyMask(child, parts);
        KeepGraphics(child, parts);
        Walk(child, visit, kept);
    }
}

}  // namespace

bool UINode::Contains(Vec2 p) const { return placement.CanvasRect().Contains(p) && (!clipped || clip.Contains(p)); }

void WalkCanvas(Canvas& canvas, UIVisitor visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy() || root.IsDestroying()) return;
    Parts parts = PartsOf(root);
    ApplyLayouts(root, parts);
    UINode node;
    node.object = &root;
    node.rectTransform = parts.rectTransform;
    node.placement = canvas.RootPlacement();
    node.group = ApplyGroups(root, parts, {});
    ApplyMask(node, parts);
    KeepGraphics(node, parts);
    bool kept = walksRunning == 0;
    ++walksRunning;
    struct Leave {
        ~Leave() { --walksRunning; }
    } leave;
    Walk(node, visit, kept);
}

}  // namespace Engine
