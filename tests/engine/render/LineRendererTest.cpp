#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/LineRenderer.h"
#include "support/RenderFixture.h"

using namespace Engine;

namespace {

class LineTest : public TestSupport::RenderFixture {
protected:
    LineRenderer* AddLine() {
        GameObject* go = Scenes().GetActiveScene()->CreateObject("Line");
        auto* l = go->AddComponent<LineRenderer>();
        l->positions = {{-2, 0, 0}, {2, 0, 0}};
        l->startWidth = l->endWidth = 0.2f;  // about 19 px
        l->startColor = {1, 0, 0, 1};
        l->endColor = {0, 0, 1, 1};
        return l;
    }
};

TEST_F(LineTest, WidthAndColourRunFromStartToEnd) {
    NewScene();
    AddCamera();
    AddLine();
    DrawFrame();
    Rgba8 start = Pixel(270 - 180, 480), end = Pixel(270 + 180, 480), middle = Pixel(270, 480);
    EXPECT_GT(start.r, 200);
    EXPECT_LT(start.b, 50);
    EXPECT_GT(end.b, 200);
    EXPECT_LT(end.r, 50);
    EXPECT_NEAR(middle.r, 128, 3);
    EXPECT_NEAR(middle.b, 128, 3);
    EXPECT_EQ(Pixel(270, 480 - 8).a, 255);
    EXPECT_EQ(Pixel(270, 480 - 14), (Rgba8{0, 0, 0, 255}));
}

TEST_F(LineTest, LocalPointsMoveWithTheTransform) {
    NewScene();
    AddCamera();
    LineRenderer* l = AddLine();
    l->useWorldSpace = false;
    l->transform().SetPosition(Vec3{0, 2, 0});
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 0, 255}));
    EXPECT_GT(Pixel(270, 480 - 192).r, 100);
    EXPECT_NEAR(l->bounds().center.y, 2, 1e-5f);
    l->useWorldSpace = true;
    EXPECT_NEAR(l->bounds().center.y, 0, 1e-5f);
}

TEST_F(LineTest, PositionEditsAreBoundsChecked) {
    NewScene();
    LineRenderer* l = AddLine();
    l->SetPositionCount(3);
    l->SetPosition(2, {1, 1, 0});
    l->SetPosition(7, {9, 9, 0});
    EXPECT_EQ(l->positionCount(), 3);
    EXPECT_EQ(l->GetPosition(2), (Vec3{1, 1, 0}));
    EXPECT_EQ(l->GetPosition(7), (Vec3{}));
}

}  // namespace
