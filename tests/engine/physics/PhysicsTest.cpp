/*
 * Checks which layers collide and how layers are named, masked and read from JSON. The names and
 * the collision matrix are shared state behind static functions, so cases that change the matrix
 * in a loop reset the engine first. Whether a pair really collides is shown by a box above ground
 * on layer 9: it either rests at y = 0.5 or falls through.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class PhysicsTest : public TestSupport::EngineTest {
protected:
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
    /// Height of a box dropped from y = 2 onto ground on layer 9, one second later.
    float DropOnGround(int boxLayer) {
        Scene& s = NewScene();
        TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {10, 1}, 9);
        GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 2}, {1, 1}, boxLayer);
        Steps(50);
        // A resting unit box has its centre at 0.5. With nothing to stop it, a second of free fall
        // takes it from 2 to about -2.9, so the two outcomes cannot be confused.
        return box->transform().position().y;
    }
};

TEST_F(PhysicsTest, TheProjectFileNamesTheGameLayersAndKeepsTheMatrixSymmetric) {
    EXPECT_EQ(LayerMask::NameToLayer("Hold"), 6);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Broken"), 11);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Ground");
    EXPECT_EQ(LayerMask::GetMask("Hold", "Ground"), (1 << 6) | (1 << 9));
    // An unknown name adds no bit. NameToLayer gives -1 for it, which must not be used as a shift.
    EXPECT_EQ(LayerMask::GetMask("Hold", "Nope"), 1 << 6);
    for (int a = 0; a < Physics::LayerCount; ++a)
        for (int b = 0; b < Physics::LayerCount; ++b)
            ASSERT_EQ(Physics::GetIgnoreLayerCollision(a, b), Physics::GetIgnoreLayerCollision(b, a)) << a << " " << b;
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 9));  // holds rest on the ground
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
    EXPECT_EQ(Physics::DefaultGravity(), Vec2(0, -9.81f));
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
    struct Case {
        int boxLayer;
        bool ignoreBoxAndGround;
        bool restsOnGround;
    } cases[] = {
        {0, false, true}, {6, false, true}, {6, true, false}, {9, false, true},  // same layer as the ground
        {0, true, false},
    };
    for (const Case& c : cases) {
        // Undoes the pair that an earlier case switched off, so each case starts from the
        // project's own matrix.
        TestSupport::ResetEngine(dir.Path());
        if (c.ignoreBoxAndGround) Physics::IgnoreLayerCollision(c.boxLayer, 9);
        // Asked with the layers in the other order from the call that set them, so this checks the
        // symmetry as well.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, c.boxLayer), c.ignoreBoxAndGround);
        float y = DropOnGround(c.boxLayer);
        if (c.restsOnGround)
            EXPECT_NEAR(y, 0.5f, 0.02f) << "layer " << c.boxLayer;
        else
            EXPECT_LT(y, -1.0f) << "layer " << c.boxLayer;
    }
}

TEST_F(PhysicsTest, ChangingTheMatrixOrALayerDuringPlayTakesEffectAtTheNextStep) {
    Scene& s = NewScene();
    TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {10, 1}, 9);
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 0.5f}, {1, 1}, 6);
    GameObject* other = TestSupport::DynamicBox(s, "Other", {3, 0.5f}, {1, 1}, 11);
    Steps(20);
    ASSERT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    // The two are already touching, so the change has to end a standing contact and not merely
    // prevent new ones.
    Physics::IgnoreLayerCollision(6, 9);  // the resting box drops through
    Steps(30);
    EXPECT_LT(box->transform().position().y, -0.5f);
    // Only the pair of layers 6 and 9 was changed, so the box on layer 11 keeps resting.
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.02f);
    other->SetLayer(6);  // moved to an ignored layer by game code
    Steps(30);
    EXPECT_LT(other->transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, AMatrixFileTurnsPairsOffAndNamesLayers) {
    std::string rows;
    for (int i = 0; i < 32; ++i) {
        // A row has one character per layer, and '1' means that the pair collides. Row 3 with a
        // '0' at place 5 switches off layers 3 and 5.
        std::string row(32, '1');
        if (i == 3) row[5] = '0';
        if (i == 5) row[3] = '0';
        if (i == 7) row[8] = '0';  // only one side says no: still ignored, both ways
        rows += (i ? ",\"" : "\"") + row + "\"";
    }
    TestSupport::WriteFile(
        dir.Path() + "/data/physics.json",
        R"({"layers": ["Default", "", "", "Rock", "", "Moss"], "gravity": [0, -5], "collisionMatrix": [)" + rows +
            "]}");
    // The file has to be written and its folder added as a root before Reload, which is what picks
    // up the new settings.
    Assets::AddRoot(dir.Path() + "/data");
    Physics::Reload();
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 5));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 3));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 7));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    // Only bit 5 is missing from layer 3's mask.
    EXPECT_EQ(Physics::GetLayerCollisionMask(3), ~(1u << 5));
    // A layer's number is its place in the list, so the empty names before Moss still count.
    EXPECT_EQ(LayerMask::NameToLayer("Moss"), 5);
    // The file's names replace the earlier ones and are not added to them.
    EXPECT_EQ(LayerMask::NameToLayer("Hold"), -1);
    EXPECT_EQ(Physics2D::Gravity(), Vec2(0, -5));
}

TEST_F(PhysicsTest, LayerMasksReadNumbersNamesAndObjects) {
    // A bare number is the mask itself: 576 = 512 + 64 means layers 9 and 6. Inside a list a
    // number is a layer, so the 0 beside Hold sets bit 0.
    struct Case {
        const char* json;
        int expected;
    } cases[] = {
        {R"({"mask": 576})", 576},
        {R"({"mask": ["Hold", "Ground"]})", (1 << 6) | (1 << 9)},
        {R"({"mask": ["Hold", 0]})", (1 << 6) | 1},
        {R"({"mask": {"value": 8}})", 8},
        {R"({"mask": -1})", -1},
    };
    // One Fields method serves both directions, so reading and writing back use the same key.
    struct Holder {
        LayerMask mask;
        void Fields(FieldVisitor& f) { f("mask", mask); }
    };
    for (const Case& c : cases) {
        Holder h;
        FromJsonInPlace(Json::parse(c.json), h);
        EXPECT_EQ(h.mask.value, c.expected) << c.json;
        EXPECT_EQ(ToJson(h)["mask"], c.expected);  // written back as a number
    }
    EXPECT_TRUE(LayerMask(LayerMask::GetMask("Ground")).Contains(9));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask("Ground")).Contains(6));
    // A mask of -1 has all 32 bits set, including the sign bit, which stands for layer 31.
    EXPECT_TRUE(LayerMask(-1).Contains(31));
}

}  // namespace
