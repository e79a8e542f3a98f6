/*
 * Checks where vertical and horizontal layout groups place their children. Each test builds a
 * small tree, sets padding, spacing and other options on the group, calls ApplyLayout directly
 * instead of running a frame, and compares the resulting rectangles.
 */
#include <gtest/gtest.h>

#include "engine/ui/LayoutGroup.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class LayoutGroupTest : public EngineTest {};

TEST_F(LayoutGroupTest, AColumnStacksItsChildrenFromTheTop) {
    UIBuilder ui(NewScene());
    GameObject* menu = ui.Element("Menu", {0, 0}, {600, 1000});
    auto* column = menu->AddComponent<VerticalLayoutGroup>();
    // The third padding value is the top one; the row test below uses the first two, left and
    // right.
    column->padding = {0, 0, 40, 0};
    column->spacing = 20;
    column->childAlignment = TextAnchor::UpperCenter;
    // The far-off starting position must be overwritten by the layout.
    GameObject* a = ui.Element("A", {999, 999}, {400, 100}, menu);
    GameObject* hidden = ui.Element("Hidden", {0, 0}, {400, 300}, menu);
    GameObject* b = ui.Element("B", {0, 0}, {200, 150}, menu);
    hidden->SetActive(false);
    column->ApplyLayout();
    // The menu spans y 460..1460 in canvas units; children start 40 below its top.
    Rect ra = a->GetComponent<RectTransform>()->CanvasRect();
    Rect rb = b->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_NEAR(ra.y + ra.height, 1420, 1e-3f);
    EXPECT_NEAR(ra.center().x, 540, 1e-3f);
    // B's top is at 1300. Had the hidden child counted, its 300 units and a second gap would have
    // put it at 980.
    EXPECT_NEAR(rb.y + rb.height, 1420 - 100 - 20, 1e-3f);  // the inactive child takes no room
    EXPECT_NEAR(rb.width, 200, 1e-3f);
}

TEST_F(LayoutGroupTest, ARowCanGrowToFitItsChildren) {
    UIBuilder ui(NewScene());
    GameObject* row = ui.Element("Row", {0, 0}, {100, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->padding = {5, 5, 0, 0};
    group->fitContent = true;
    for (int i = 0; i < 3; ++i) ui.Element("Item" + std::to_string(i), {0, 0}, {50 + 10.0f * i, 40}, row);
    group->ApplyLayout();
    // The sum is 210, so the row has grown from its initial width of 100.
    EXPECT_NEAR(row->GetComponent<RectTransform>()->rect().width, 5 + 50 + 10 + 60 + 10 + 70 + 5, 1e-3f);
    Rect last = row->transform().GetChild(2)->gameObject().GetComponent<RectTransform>()->CanvasRect();
    Rect box = row->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_NEAR(box.x + box.width - last.x - last.width, 5, 1e-3f);
}

}  // namespace
