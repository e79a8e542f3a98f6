/*
 * Measures the active children, optionally resizes the object to fit them, then places them one
 * after another along the axis. Each placed child ends up anchored to the lower-left corner with
 * its measured size in sizeDelta, so a further pass measures the same size and a stretched child
 * becomes fixed.
 */
#include "engine/ui/LayoutGroup.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {
namespace {
const Registrar<HorizontalLayoutGroup> rowRegistrar("HorizontalLayoutGroup");
const Registrar<VerticalLayoutGroup> columnRegistrar("VerticalLayoutGroup");
}  // namespace

void RectOffset::Fields(FieldVisitor& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
}

void LayoutGroup::ApplyAll(GameObject& go) {
    for (auto& c : go.Components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) g->ApplyLayout();
}

void LayoutGroup::ApplyLayout() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    struct Item {
        RectTransform* rt;
        Vec2 size;
    };
    // Kept between calls: every walk of the UI (each move of the pointer) lays its groups out.
    static std::vector<Item> kept;
    static int running = 0;
    std::vector<Item> own;
    // The outermost call reuses the kept buffer. A call that starts while another is running gets
    // its own list, as clearing the shared one would break the outer loop.
    std::vector<Item>& items = running == 0 ? kept : own;
    ++running;
    struct Leave {
        // The destructor lowers the count on every way out.
        ~Leave() { --running; }
    } leave;
    items.clear();
    Rect area = self->rect();
    for (Transform* t : transform().Children()) {
        GameObject& g = t->gameObject();
        auto* rt = g.GetComponent<RectTransform>();
        if (!g.activeSelf() || g.IsDestroying() || !rt) continue;
        // Anchor span times the parent's size, plus sizeDelta: anchors 0 to 1 in a width of 200
        // with -20 give 180.
        Vec2 size{(rt->anchorMax.x - rt->anchorMin.x) * area.width + rt->sizeDelta.x,
                  (rt->anchorMax.y - rt->anchorMin.y) * area.height + rt->sizeDelta.y};
        items.push_back({rt, size});
    }
    float along = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    for (auto& it : items) along += axis == 0 ? it.size.x : it.size.y;
    // Spacing goes only between children: three of 50 with spacing 10 and padding 5 + 5 total 180.
    if (items.size() > 1) along += spacing * static_cast<float>(items.size() - 1);
    if (fitContent) {
        self->SetSizeWithCurrentAnchors(axis, along);
        // Resizing moves the edges relative to the pivot, so the rectangle is read again.
        area = self->rect();
    }
    // The alignment value splits into column and row: 5 gives column 2 (share 1) and row 1 (share
    // 0.5).
    float columnShare = 0.5f * static_cast<float>(static_cast<int>(childAlignment) % 3);  // 0 left .. 1 right
    float rowShare = 0.5f * static_cast<float>(static_cast<int>(childAlignment) / 3);     // 0 top .. 1 bottom
    float innerW = area.width - padding.left - padding.right;
    float innerH = area.height - padding.top - padding.bottom;
    // A row starts at its left edge and a column at its top, moving down. Leftover length shifts
    // the start: 300 wide with 180 used and centred adds 60.
    float cursor = axis == 0 ? area.x + padding.left + (area.width - along) * columnShare
                             : area.y + area.height - padding.top - (area.height - along) * rowShare;
    for (auto& it : items) {
        float left, bottom;
        if (axis == 0) {
            left = cursor;
            // The share counts from the top but `bottom` is measured from below, hence the
            // inversion.
            bottom = area.y + padding.bottom + (innerH - it.size.y) * (1 - rowShare);
            cursor += it.size.x + spacing;
        } else {
            left = area.x + padding.left + (innerW - it.size.x) * columnShare;
            bottom = cursor - it.size.y;
            cursor -= it.size.y + spacing;
        }
        // Anchored to the lower-left corner, at its own size.
        RectTransform& rt = *it.rt;
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.sizeDelta = it.size;
        // Converts the lower-left corner to a pivot position: a child 50 wide, 20 from the left,
        // with pivot 0.5 gets x 45.
        rt.anchoredPosition = {left + rt.pivot.x * it.size.x - area.x, bottom + rt.pivot.y * it.size.y - area.y};
    }
}

void LayoutGroup::Fields(FieldVisitor& f) {
    f("padding", padding);
    f("spacing", spacing);
    f("childAlignment", childAlignment);
    f("fitContent", fitContent);
}

}  // namespace Engine
