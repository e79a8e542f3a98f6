#pragma once
/// Lines up the active children of an object in a row (HorizontalLayoutGroup) or a column
/// (VerticalLayoutGroup) at their own sizes, with padding and spacing, and can grow the object
/// to fit them (the content of a scroll view). Layout runs before the object is drawn or hit.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& f);
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    /// Where the row or column sits across its axis (and along it, when it does not fill).
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    /// Sets this object's size along the axis to the children's total.
    bool fitContent = false;

    /// Places the children now.
    void ApplyLayout();
    /// Lays out every group on `go` (called by the tree walk).
    static void ApplyAll(GameObject& go);

    void LateUpdate() override { ApplyLayout(); }
    void Fields(FieldVisitor& f) override;

protected:
    explicit LayoutGroup(int axis) : axis(axis) {}

private:
    int axis;  // 0 row, 1 column
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
};

}  // namespace Engine
