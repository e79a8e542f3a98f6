/*
 * Builds one small level into a new scene and checks that the resulting objects have the layers,
 * tags, colliders and components the climber, the camera and the triggers rely on. SampleLevel
 * supplies the level, and the fixture puts a main camera into the scene before calling
 * LevelBuilder::Build, since the sky is later looked for as that camera's child. The tests then
 * find objects by name under the built root. Most checks read the objects as built, while the tip
 * area and the cloud bands are also run for some frames to see them act.
 */
#include <gtest/gtest.h>

#include "core/WorldsData.h"
#include "engine/camera/CameraConfiner2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "gameplay/Climbable.h"
#include "gameplay/CollisionSignal.h"
#include "gameplay/StarHandler.h"
#include "gameplay/Trigger.h"
#include "gameplay/levels/LevelBuilder.h"
#include "support/EngineFixture.h"
#include "world/ConfinerSetter.h"
#include "world/Parallax.h"
#include "world/SpriteColorHandler.h"

using namespace Engine;
using namespace Vintrel;

namespace {

// Other numbers in this file are worked out from these. Level index 5 decides the sky and the tint
// of the face, the camera's lowest edge of -5.4 sets the first cloud band, and the tip area is
// placed where a body can enter it without touching the tip hold.
LevelFile SampleLevel() {
    LevelFile level;
    Engine::FromJsonInPlace(Json::parse(R"({
      "levelIndex": 5, "numberOfGrip": 3, "previousScene": {"sceneName": "Title"},
      "cameraMin": [-2.8, -5.4], "cameraMax": [2.8, 12],
      "start": "a",
      "ground": [{"position": [0, -4.9], "size": [5.8, 1.2]}],
      "water": [{"position": [1, -3], "size": [2, 1]}],
      "holds": [ {"id": "a", "position": [0, -1], "radius": 0.25},
                 {"id": "ice", "kind": "slippery", "position": [1, 1], "length": 1.8, "rotation": 20, "frictionLimit": 40},
                 {"id": "tip", "kind": "trigger", "position": [-1, 2], "trigger": {"type": "tip", "data": "Ice slides."}},
                 {"id": "top", "position": [0, 4], "trigger": {"type": "end", "data": "summit"}} ],
      "stars": [[0, 1], [0.5, 3]],
      "triggers": [{"position": [0, 2.5], "size": [4, 1], "trigger": {"type": "tip", "data": "Halfway!"}}]
    })"),
                            level);
    return level;
}

class LevelBuilderTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& s = NewScene("Built");
        GameObject* cam = s.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->orthographicSize = 5;
        level = SampleLevel();
        built = LevelBuilder::Build(level, s);
        ASSERT_NE(built.root, nullptr);
    }
    // Returns null for an unknown name. Names are the kind followed by the hold's id or by the
    // entry's position in its list, such as "Hold_ice" or "Star_1".
    GameObject* Find(const std::string& name) const {
        return built.root->transform().Find(name) ? &built.root->transform().Find(name)->gameObject() : nullptr;
    }

    LevelFile level;
    BuiltLevel built;
};

TEST_F(LevelBuilderTest, HoldsBecomeHoldLayerBodiesOfTheirKind) {
    ASSERT_EQ(built.holds.size(), 4u);
    EXPECT_EQ(built.startHold, built.holds.at("a"));
    // The trigger hold is in this map as well, so the layer, the body and the depth are required
    // of it just as of a hold that can be gripped.
    for (const auto& [id, col] : built.holds) {
        EXPECT_EQ(col->gameObject().layer(), 6) << id;
        EXPECT_NE(col->gameObject().GetComponent<Rigidbody2D>(), nullptr) << id << ": grabbable needs a body";
        EXPECT_EQ(col->transform().position().z, 0) << "the hand's search looks at depth 0 to 3";
    }
    EXPECT_EQ(built.holds.at("a")->gameObject().name, LevelBuilder::HoldName("a"));
    auto* plain = Find("Hold_a")->GetComponent<CircleCollider2D>();
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->radius(), 0.25f);
    EXPECT_EQ(Find("Hold_a")->GetComponent<Trigger>(), nullptr);

    GameObject* ice = Find("Hold_ice");
    ASSERT_NE(ice->GetComponent<Climbable>(), nullptr);
    EXPECT_FLOAT_EQ(ice->GetComponent<Climbable>()->frictionLimit, 40);
    // The capsule's long side is its y size, so the file's length of 1.8 goes there, and the
    // rotation of 20 turns the whole object and not the collider alone.
    EXPECT_FLOAT_EQ(ice->GetComponent<CapsuleCollider2D>()->size().y, 1.8f);
    EXPECT_FLOAT_EQ(ice->transform().rotation(), 20);

    GameObject* tip = Find("Hold_tip");
    // The tag separates the two holds that carry a Trigger component: the tip hold has it, while
    // the end hold must not, or it could not be held.
    EXPECT_EQ(tip->tag, "Trigger") << "touched, not held";
    ASSERT_NE(tip->GetComponent<Trigger>(), nullptr);
    EXPECT_EQ(tip->GetComponent<Trigger>()->type, TriggerType::tip);
    EXPECT_EQ(tip->GetComponent<Trigger>()->data, "Ice slides.");

    GameObject* top = Find("Hold_top");
    EXPECT_NE(top->tag, "Trigger") << "the end hold is held and fires";
    ASSERT_NE(top->GetComponent<Trigger>(), nullptr);
    EXPECT_EQ(top->GetComponent<Trigger>()->type, TriggerType::end);
    EXPECT_TRUE(top->GetComponent<Trigger>()->once);
}

TEST_F(LevelBuilderTest, GroundWaterStarsAndTriggersAreWhatTheClimberExpects) {
    GameObject* ground = Find("Ground_0");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag, "Ground");
    EXPECT_EQ(ground->layer(), 9);
    // The file gives the centre, -4.9, and a height of 1.2, so the top edge is at -4.9 + 0.6 =
    // -4.3.
    EXPECT_FLOAT_EQ(ground->transform().position().y, -4.3f) << "placed at its top edge";

    GameObject* water = Find("Water_0");
    EXPECT_EQ(water->tag, "Water");
    EXPECT_EQ(water->layer(), 4);
    EXPECT_TRUE(water->GetComponent<BoxCollider2D>()->isTrigger());
    EXPECT_NE(water->GetComponent<AreaEffector2D>(), nullptr);

    for (int k = 0; k < 2; ++k) {
        GameObject* star = Find("Star_" + std::to_string(k));
        ASSERT_NE(star, nullptr);
        ASSERT_NE(star->GetComponent<StarHandler>(), nullptr);
        EXPECT_EQ(star->GetComponent<Trigger>()->type, TriggerType::star);
        EXPECT_TRUE(star->GetComponent<CircleCollider2D>()->isTrigger());
    }
    EXPECT_FLOAT_EQ(Find("Star_1")->transform().position().x, 0.5f);

    auto* bounds = Find("CameraBounds")->GetComponent<PolygonCollider2D>();
    ASSERT_NE(bounds, nullptr);
    // A disabled collider still keeps its points, so the camera can be confined by the shape while
    // no body ever collides with it.
    EXPECT_FALSE(bounds->enabled()) << "only the camera reads it";
    ASSERT_EQ(bounds->points().size(), 4u);
    EXPECT_EQ(Find("CameraBounds")->GetComponent<ConfinerSetter>()->col.Get(), bounds);

    Camera* cam = Camera::main();
    ASSERT_EQ(cam->transform().childCount(), 1);
    auto* sky = cam->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>();
    // The expected sprite is looked up in the same world table and not written out, so changing a
    // world's picture does not break the test.
    EXPECT_EQ(sky->sprite, WorldsData::Shipped().LookOf(5).sky) << "the sky comes from the level's world";
}

TEST_F(LevelBuilderTest, ATipAreaAnnouncesItsTextOnceWhenTheClimberEnters) {
    std::vector<std::string> heard;
    // The callback keeps a reference to heard. The connection is declared after the list and is
    // therefore destroyed before it.
    Connection c = Trigger::OnTriggerActive.Subscribe([&](TriggerType t, const std::string& d) {
        if (t == TriggerType::tip) heard.push_back(d);
    });
    GameObject* body = built.root->scene()->CreateObject("Torso");
    body->tag = "Player";
    body->SetLayer(8);
    body->transform().SetPosition(Vec3{0, 6, 0});
    // Without gravity the body stays where the test puts it, so it enters and leaves the area only
    // when it is moved by hand.
    body->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    body->AddComponent<CircleCollider2D>();
    StepFrames(3);
    EXPECT_TRUE(heard.empty());
    // The area covers x from -2 to 2 and y from 2 to 3. At x = 1.5 the body is inside it but well
    // away from the tip hold at (-1, 2), whose own text would also be heard.
    body->transform().SetPosition(Vec3{1.5f, 2.5f, 0});  // into the area
    StepFrames(6);
    body->transform().SetPosition(Vec3{1.5f, 6, 0});
    StepFrames(6);
    // The second visit is what tests "once": an area that fired again would put the same text in
    // the list twice.
    body->transform().SetPosition(Vec3{1.5f, 2.5f, 0});
    StepFrames(6);
    EXPECT_EQ(heard, std::vector<std::string>{"Halfway!"});
}

}  // namespace

namespace {

TEST_F(LevelBuilderTest, CloudBandsBehindTheFaceClimbAtHalfTheCamerasPaceTintedLikeTheFace) {
    GameObject* clouds = Find("Clouds");
    ASSERT_NE(clouds, nullptr);
    auto* tint = clouds->GetComponent<SpriteColorHandler>();
    ASSERT_NE(tint, nullptr);
    std::vector<Parallax*> bands = clouds->GetComponentsInChildren<Parallax>();
    // One every 7 from 7 above the lowest view edge, up to 7 above the highest: 1.6, 8.6, 15.6 (not 22.6 > 19).
    ASSERT_EQ(bands.size(), 3u);
    ASSERT_EQ(tint->sprites.size(), bands.size());
    auto* face = Find("RockFace")->GetComponent<SpriteShapeRenderer>();
    ASSERT_NE(face, nullptr);
    const Color faceTint = face->fillColor;
    // Guards the comparison in the loop below: if the face were plain white, bands that were never
    // tinted would match it too.
    EXPECT_NE(faceTint, Color::White()) << "level 5 sits at a shaded place of its world";
    for (Parallax* band : bands) {
        auto* sprite = band->GetComponent<SpriteRenderer>();
        EXPECT_EQ(sprite->color, faceTint);
        int skyLayer = 0;
        ASSERT_TRUE(SortingLayers::ValueOf("Sky", skyLayer));
        EXPECT_EQ(sprite->sortingLayer, skyLayer) << "behind the face, over the sky picture";
        EXPECT_TRUE(band->isReapting);
        EXPECT_FLOAT_EQ(band->padding, 0) << "the layer starts centred, not a bias away";
    }
    Parallax* first = bands.front();
    // Read before the first frame, so it is the height chosen by the builder and not one already
    // moved by the parallax.
    float startY = first->transform().position().y;
    EXPECT_FLOAT_EQ(startY, -5.4f + 7);
    StepFrames(1);
    // The camera's half height of 5 makes the view 10 high, and 5.625 is 9/16 of that. The value
    // is read after a frame has run.
    EXPECT_FLOAT_EQ(first->length, 5.625f) << "one screen-wide tile";
    Transform& cam = Camera::main()->transform();
    cam.SetPosition(Vec3{0, 6, -10});
    StepFrames(1);
    // Worked through: the band starts at 1.6 and the camera goes to 6, so half of the 4.4 between
    // them is added and the band ends at 3.8.
    EXPECT_NEAR(first->transform().position().y, startY + (6 - startY) * 0.5f, 1e-4f);
    EXPECT_NEAR(first->transform().position().x, 0, 1e-4f);
}

}  // namespace
