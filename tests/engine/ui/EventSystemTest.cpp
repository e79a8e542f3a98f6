/*
 * Checks how pointer input is routed to objects: which one is hit, which handler gets each event,
 * and in what order down, drag, up, click and hover events arrive. Recorder components write each
 * event they receive into the fixture's log, and the tests compare that log as a list of
 * kind:target strings. The window is 540 by 960 pixels unless a test resizes it, so the canvas
 * centre is pixel (270, 480) and two canvas units make one pixel. Tests that check several
 * gestures clear the log in between, since it only ever grows by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// A copy of one event's data. Objects are kept by name, not by pointer, so a record can still be
// compared after they change or go away.
struct Record {
    // The tag passed to Recorder::Add; Kinds, HoverKinds and First match on this exact text.
    std::string kind;
    std::string target;  // the object the handler sits on
    Vec2 position, delta, pressPosition;
    std::string hit;  // the current hit's object name ("" when none)
    Vec3 world;
};

/// Logs every pointer event its object receives.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler {
public:
    // Not owned, and Add uses it without a check, so it must be set before the first event
    // arrives. Listen does that right after adding the component.
    std::vector<Record>* log = nullptr;
    void Add(const char* kind, const PointerEventData& e) {
        GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
        // The recorder's own name and the hit are stored separately because they differ when an
        // event climbs from a child to its parent, or when a drag goes on after the pointer has
        // left its target.
        log->push_back({kind, name(), e.position, e.delta, e.pressPosition, hit ? hit->name : "",
                        e.pointerCurrentRaycast.worldPosition});
    }
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("begin", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("end", e); }
    void OnPointerEnter(const PointerEventData& e) override { Add("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Add("exit", e); }
};

/// Only takes presses (no drag, no click): a press on it is never a drag.
class PressOnly final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Must be set before the first press. It is separate from the fixture's log, so the events of
    // a child and its parent can be compared independently.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEventData&) override { log->push_back("down:" + name()); }
    void OnPointerUp(const PointerEventData&) override { log->push_back("up:" + name()); }
};

class EventSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
        ui = std::make_unique<UIBuilder>(*scene);
    }
    void TearDown() override {
        ui.reset();
        EngineTest::TearDown();
    }
    // Adds a recorder that writes to the shared log. Events of all listened objects land in one
    // list, which is what makes their relative order testable.
    Recorder* Listen(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    /// The kinds logged, without hover events.
    std::vector<std::string> Kinds() const {
        // Keeps the order of delivery. Hover events are left out because pointer moves and presses
        // produce them as well, and they would clutter the lists of tests about presses.
        std::vector<std::string> out;
        for (auto& r : log)
            if (r.kind != "enter" && r.kind != "exit") out.push_back(r.kind + ":" + r.target);
        return out;
    }
    std::vector<std::string> HoverKinds() const {
        std::vector<std::string> out;
        for (auto& r : log)
            if (r.kind == "enter" || r.kind == "exit") out.push_back(r.kind + ":" + r.target);
        return out;
    }
    // The result points into log, so use it at once: clearing the log or adding to it makes the
    // pointer invalid. Null means that no event of that kind was recorded.
    const Record* First(const std::string& kind) const {
        for (auto& r : log)
            if (r.kind == kind) return &r;
        return nullptr;
    }

    Scene* scene = nullptr;
    std::unique_ptr<UIBuilder> ui;
    std::vector<Record> log;
};

using Strings = std::vector<std::string>;

TEST_F(EventSystemTest, PressDragReleaseRunsInOrderOnThePressedTargetWithDeltas) {
    Image* panel = ui->Picture("Panel", {0, 0}, {600, 600});
    Listen(panel->gameObject().ParentObject());  // the canvas: never the first handler
    Listen(&panel->gameObject());
    Vec2 start = ui->CenterOf(&panel->gameObject());  // (270, 480)

    Pointer::Press(start);
    Pointer::MoveTo(start + Vec2{5, 0});   // under the 10-pixel threshold: no drag yet
    Pointer::MoveTo(start + Vec2{25, 0});  // drag begins
    Pointer::MoveTo(start + Vec2{55, 20});
    // The panel covers pixels 120 to 420 across and 330 to 630 down, so this point is outside it.
    // The drag target was fixed when the drag began and doesn't depend on the current hit.
    Pointer::MoveTo({530, 40});  // off the panel: drags still go to it
    Pointer::Release({530, 40});

    // The exact list also proves what is absent: nothing for the canvas, no click after a drag,
    // and no extra drag for a release where the pointer already was. The end of the drag comes
    // before the up.
    EXPECT_EQ(Kinds(), (Strings{"down:Panel", "begin:Panel", "drag:Panel", "drag:Panel", "drag:Panel", "end:Panel",
                                "up:Panel"}));
    std::vector<Vec2> deltas;
    for (auto& r : log)
        if (r.kind == "drag") deltas.push_back(r.delta);
    ASSERT_EQ(deltas.size(), 3u);
    // The move to 5 sent no drag but still counted as a pointer event, so the first delta is 25 -
    // 5 = 20.
    EXPECT_EQ(deltas[0], (Vec2{20, 0}));  // since the last pointer event, not the press
    EXPECT_EQ(deltas[1], (Vec2{30, 20}));
    EXPECT_EQ(deltas[2], (Vec2{530, 40} - (start + Vec2{55, 20})));
    for (auto& r : log) {
        // Hover events are skipped, as the pointer can enter an object before there is a press.
        if (r.kind != "enter" && r.kind != "exit") {
            EXPECT_EQ(r.pressPosition, start) << r.kind;
        }
    }
    EXPECT_EQ(First("up")->hit, "");  // released over nothing
}

TEST_F(EventSystemTest, ATapClicksWithoutDragging) {
    Image* button = ui->Picture("Button", {0, 0}, {300, 120});
    Listen(&button->gameObject());
    Pointer::Tap(ui->CenterOf(&button->gameObject()));
    EXPECT_EQ(Kinds(), (Strings{"down:Button", "up:Button", "click:Button"}));
}

TEST_F(EventSystemTest, ReleasingElsewhereOrAfterADragIsNoClick) {
    Image* button = ui->Picture("Button", {0, 0}, {300, 120});
    Listen(&button->gameObject());
    Vec2 c = ui->CenterOf(&button->gameObject());
    Pointer::Press(c);
    // There is no move before this release. The jump of 200 pixels in the release itself passes
    // the threshold, so begin and drag are still sent ahead of the end.
    Pointer::Release(c + Vec2{0, 200});  // far below the button: a drag, released outside
    EXPECT_EQ(Kinds(), (Strings{"down:Button", "begin:Button", "drag:Button", "end:Button", "up:Button"}));

    log.clear();
    Pointer::Press(c);
    // The button is 150 pixels wide, so 40 pixels from its centre is still on it. Only the drag
    // rules out the click here.
    Pointer::MoveTo(c + Vec2{40, 0});
    Pointer::Release(c + Vec2{40, 0});  // still on the button, but it was a drag
    EXPECT_EQ(Kinds(), (Strings{"down:Button", "begin:Button", "drag:Button", "end:Button", "up:Button"}));
}

TEST_F(EventSystemTest, TheDragThresholdScalesWithTheScreen) {
    Screen::SetSize(1080, 1920);
    // The threshold grows with the width: 10 pixels at 540 wide, 20 at 1080.
    EXPECT_FLOAT_EQ(EventSystem::DragThreshold(), 20);
    Image* panel = ui->Picture("Panel", {0, 0}, {800, 800});
    Listen(&panel->gameObject());
    Vec2 c = ui->CenterOf(&panel->gameObject());
    Pointer::Press(c);
    Pointer::MoveTo(c + Vec2{15, 0});  // would drag at 540 wide
    EXPECT_EQ(First("begin"), nullptr);
    // Only 6 pixels further than the last move, but 21 from the press: the threshold is measured
    // from the press position, not step by step.
    Pointer::MoveTo(c + Vec2{21, 0});
    EXPECT_NE(First("begin"), nullptr);
}

TEST_F(EventSystemTest, TheTopmostElementTakesThePress) {
    Image* under = ui->Picture("Under", {0, 0}, {400, 400});
    Image* over = ui->Picture("Over", {100, 0}, {400, 400});  // later sibling: drawn on top
    Listen(&under->gameObject());
    Listen(&over->gameObject());
    // In canvas units Under spans 340 to 740 across and Over 440 to 840. So 590 lies in both,
    // while the 390 used below lies only in Under.
    Pointer::Tap(ui->Screen({540 + 50, 960}));  // where both overlap
    EXPECT_EQ(Kinds(), (Strings{"down:Over", "up:Over", "click:Over"}));
    log.clear();
    Pointer::Tap(ui->Screen({540 - 150, 960}));  // only the one beneath
    EXPECT_EQ(Kinds(), (Strings{"down:Under", "up:Under", "click:Under"}));
}

TEST_F(EventSystemTest, GroupsThatDoNotBlockAndGraphicsThatAreNoTargetsLetThePressThrough) {
    Image* under = ui->Picture("Under", {0, 0}, {400, 400});
    GameObject* holder = ui->Element("Holder", {0, 0}, {400, 400});
    Image* over = ui->Picture("Over", {0, 0}, {400, 400}, holder);
    Listen(&under->gameObject());
    Listen(&over->gameObject());
    // The group sits on the parent, so its switch has to act on the picture below it.
    auto* group = holder->AddComponent<CanvasGroup>();
    Vec2 c = ui->CenterOf(holder);

    group->blocksRaycasts = false;
    Pointer::Tap(c);
    EXPECT_EQ(Kinds(), (Strings{"down:Under", "up:Under", "click:Under"}));

    log.clear();
    group->blocksRaycasts = true;
    // The group blocks again, so now only the picture's own flag lets the press through.
    over->raycastTarget = false;
    Pointer::Tap(c);
    EXPECT_EQ(Kinds(), (Strings{"down:Under", "up:Under", "click:Under"}));

    log.clear();
    // With both switches back on Over takes the press, which shows that the two results above came
    // from the switches and not from the layout.
    over->raycastTarget = true;
    Pointer::Tap(c);
    EXPECT_EQ(Kinds(), (Strings{"down:Over", "up:Over", "click:Over"}));
}

// The walk keeps what it found on each object between walks: components gained or lost since
// the last raycast must still decide the next one.
TEST_F(EventSystemTest, ComponentsAddedOrRemovedBetweenRaycastsDecideTheNext) {
    ui->Picture("Under", {0, 0}, {400, 400});
    GameObject* holder = ui->Element("Holder", {0, 0}, {400, 400});
    GameObject* frame = ui->Element("Frame", {0, 0}, {400, 400});
    // The picture spans 250 to 350 units right of the centre, outside both Frame and Under, which
    // end at 200. When a mask on Frame clips it, nothing else is there to be hit.
    GameObject* outside = &ui->Picture("Outside", {300, 0}, {100, 100}, frame)->gameObject();
    // Raycasts directly, without running a frame, so a change has to count at once. An empty
    // string stands for no hit.
    auto topAt = [&](GameObject* go) {
        GameObject* hit = EventSystem::current().Raycast(ui->CenterOf(go)).gameObject.Get();
        return hit ? hit->name : std::string();
    };
    // These first calls let the walk store what it finds, so the changes below are tested against
    // kept results. Holder and Frame carry no graphic yet and can't be hit themselves.
    EXPECT_EQ(topAt(holder), "Under");
    EXPECT_EQ(topAt(outside), "Outside");

    Image* picture = holder->AddComponent<Image>();
    EXPECT_EQ(topAt(holder), "Holder");  // a graphic added after the last walk
    auto* group = holder->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(topAt(holder), "Under");
    Destroy(group);
    // Carries out the pending destroy, so this case covers a group that is really gone. The mask
    // at the end covers one that is destroyed but not flushed.
    Scenes().FlushDestroys();
    EXPECT_EQ(topAt(holder), "Holder");
    picture->raycastTarget = false;
    EXPECT_EQ(topAt(holder), "Under");

    auto* mask = frame->AddComponent<RectMask2D>();
    EXPECT_EQ(topAt(outside), "");  // clipped away by a mask added above it
    mask->SetEnabled(false);
    EXPECT_EQ(topAt(outside), "Outside");
    // Enabled again before it is destroyed; otherwise the last result could come from the disabled
    // state alone.
    mask->SetEnabled(true);
    Destroy(mask);  // dying, not yet freed: no longer the object's mask
    EXPECT_EQ(topAt(outside), "Outside");
}

TEST_F(EventSystemTest, AHandlerOnAParentTakesTheEventsOfItsChildren) {
    Image* parent = ui->Picture("Card", {0, 0}, {500, 500});
    Image* child = ui->Picture("Icon", {0, 0}, {100, 100}, &parent->gameObject());
    Listen(&parent->gameObject());
    // Icon has no handler of its own, so each event climbs to the nearest ancestor that has one.
    Pointer::Tap(ui->CenterOf(&child->gameObject()));
    EXPECT_EQ(Kinds(), (Strings{"down:Card", "up:Card", "click:Card"}));
    EXPECT_EQ(First("down")->hit, "Icon");  // the hit is still the child
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasIsHitFirst) {
    Image* low = ui->Picture("Low", {0, 0}, {400, 400});
    UIBuilder top(*scene, "Top", 5);
    Image* high = top.Picture("High", {0, 0}, {400, 400});
    Listen(&low->gameObject());
    Listen(&high->gameObject());
    // The other canvas was built with order 5, so 10 puts this one above it and the 0 set later
    // puts it below. Both pictures share the same centre, so only the order decides.
    ui->canvas->sortingOrder = 10;  // raise the first canvas above the second
    Pointer::Tap(ui->CenterOf(&low->gameObject()));
    EXPECT_EQ(Kinds(), (Strings{"down:Low", "up:Low", "click:Low"}));
    log.clear();
    ui->canvas->sortingOrder = 0;
    Pointer::Tap(ui->CenterOf(&low->gameObject()));
    EXPECT_EQ(Kinds(), (Strings{"down:High", "up:High", "click:High"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerAcrossTargets) {
    Image* panel = ui->Picture("Panel", {0, 0}, {1000, 1000});
    Image* a = ui->Picture("A", {-250, 0}, {300, 300}, &panel->gameObject());
    Image* b = ui->Picture("B", {250, 0}, {300, 300}, &panel->gameObject());
    for (GameObject* g : {&panel->gameObject(), &a->gameObject(), &b->gameObject()}) Listen(g);
    // Entering goes from the innermost object outwards: A first, then the Panel that contains it.
    Pointer::MoveTo(ui->CenterOf(&a->gameObject()));
    // Panel is a parent of both pictures, so it stays hovered and gets neither an exit nor an
    // enter on the way from A to B.
    Pointer::MoveTo(ui->CenterOf(&b->gameObject()));
    // The centre lies in the gap between A and B, so B is left while Panel remains.
    Pointer::MoveTo(ui->CenterOf(&panel->gameObject()));
    Pointer::MoveTo({2, 2});  // off the panel
    EXPECT_EQ(HoverKinds(), (Strings{"enter:A", "enter:Panel", "exit:A", "enter:B", "exit:B", "exit:Panel"}));
}

TEST_F(EventSystemTest, LeavingAndReenteringThePressedPanelWhileDragging) {
    Image* panel = ui->Picture("Panel", {0, 0}, {600, 600});
    ui->Picture("Cancel", {0, 700}, {200, 200});  // a sibling above the panel, as a cancel zone
    Listen(&panel->gameObject());
    Vec2 c = ui->CenterOf(&panel->gameObject());
    Pointer::Press(c);
    Pointer::MoveTo(ui->Screen({540, 960 + 700}));  // over "Cancel"
    // Back at the press position the distance is zero again, but a drag that has begun goes on.
    Pointer::MoveTo(c);
    Pointer::MoveTo(ui->Screen({540, 960 + 700}));
    Pointer::Release(ui->Screen({540, 960 + 700}));
    Strings all;
    for (auto& r : log) all.push_back(r.kind);
    // Within one move the hover change is sent before the drag events, as in exit, begin, drag. A
    // handler therefore already knows in its drag call whether the pointer is still over it.
    EXPECT_EQ(all, (Strings{"enter", "down", "exit", "begin", "drag", "enter", "drag", "exit", "drag", "end", "up"}));
    EXPECT_EQ(First("up")->hit, "Cancel");  // the release knows what it ended over
}

TEST_F(EventSystemTest, UIHitsCarryTheWorldPointThroughTheMainCamera) {
    GameObject* camObject = scene->CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition(Vec3{2, 1, -10});
    camObject->AddComponent<Camera>()->orthographicSize = 5;  // 96 window pixels per unit
    Image* panel = ui->Picture("Panel", {0, 0}, {1080, 1920});
    Listen(&panel->gameObject());
    // One unit right of the centre and half a unit above it, since window y grows downwards. With
    // the camera at (2, 1) that is world (3, 1.5).
    Pointer::Press({270 + 96, 480 - 48});
    ASSERT_NE(First("down"), nullptr);
    EXPECT_NEAR(First("down")->world.x, 3.0f, 1e-4f);
    EXPECT_NEAR(First("down")->world.y, 1.5f, 1e-4f);
    EXPECT_TRUE(EventSystem::current().IsPointerOverUI());
    EXPECT_EQ(EventSystem::current().CurrentHit().gameObject.Get(), &panel->gameObject());
}

TEST_F(EventSystemTest, APressThatKnowsItsWorldPointKeepsItExactly) {
    GameObject* camObject = scene->CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition(Vec3{0.3f, -0.7f, -10});
    camObject->AddComponent<Camera>()->orthographicSize = 5;
    Image* panel = ui->Picture("Panel", {0, 0}, {1080, 1920});
    Listen(&panel->gameObject());
    // The point itself, not the pixel's rounding of it through the camera.
    Vec2 world{1.46875f, -3.588421822f};
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The pixel belongs to the same point, so the press is consistent; going back from pixel to
    // world would only return the point approximately.
    Vec3 pixel = cam->WorldToScreenPoint(Vec3(world, 0));
    Input::NewFrame();
    Input::PointerDown(pixel.xy(), world);
    Loop().Frame(1.0 / 120);
    ASSERT_NE(First("down"), nullptr);
    EXPECT_EQ(First("down")->position, pixel.xy());
    // Compared exactly, without a tolerance: the given world point must arrive unchanged.
    EXPECT_EQ(First("down")->world.x, world.x);
    EXPECT_EQ(First("down")->world.y, world.y);
    // Ends the first press, so that the next one counts as a new down. The log is cleared
    // afterwards to drop the up as well.
    Pointer::Release(pixel.xy());
    log.clear();
    Pointer::Press(pixel.xy());  // a press from the pixel alone goes through the camera
    ASSERT_NE(First("down"), nullptr);
    EXPECT_NEAR(First("down")->world.y, world.y, 1e-4f);
}

TEST_F(EventSystemTest, ObjectsFoundByTheWorldPickerGetThePressAtTheirHitPoint) {
    GameObject* camObject = scene->CreateObject("Main Camera");
    camObject->transform().SetPosition(Vec3{0, 0, -10});
    camObject->AddComponent<Camera>()->orthographicSize = 5;
    GameObject* rock = scene->CreateObject("Rock");
    Listen(rock);
    // The picker is set through a static function and captures rock, so it must not outlive this
    // test. The destructor removes it however the test is left.
    struct Unset {
        ~Unset() { EventSystem::SetWorldPicker(nullptr); }
    } unset;
    // Finds Rock in the whole right half of the world and reports the queried point as the hit
    // point.
    EventSystem::SetWorldPicker([rock](Vec2 world) -> std::optional<WorldPick> {
        if (world.x > 0) return WorldPick{rock, world};
        return std::nullopt;
    });
    Image* button = ui->Picture("Button", {-270, 0}, {200, 200});  // left of centre: over the UI first
    Listen(&button->gameObject());

    Pointer::Tap({270 + 96, 480});  // world (1, 0)
    EXPECT_EQ(Kinds(), (Strings{"down:Rock", "up:Rock", "click:Rock"}));
    EXPECT_NEAR(First("down")->world.x, 1, 1e-4f);
    // A hit in the world doesn't count as being over the UI, even though it is delivered through
    // the same handlers.
    EXPECT_FALSE(EventSystem::current().IsPointerOverUI());

    log.clear();
    Pointer::Tap(ui->CenterOf(&button->gameObject()));
    EXPECT_EQ(Kinds(), (Strings{"down:Button", "up:Button", "click:Button"}));
}

TEST_F(EventSystemTest, AColliderUnderThePointerTakesThePressAtItsWorldPoint) {
    GameObject* camObject = scene->CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition(Vec3{0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 96 window pixels per unit
    GameObject* rock = scene->CreateObject("Rock");
    rock->transform().SetPosition(Vec3{1, 2, 0});
    rock->AddComponent<CircleCollider2D>();  // radius 0.5
    Listen(rock);
    // The inverse of the camera's view, valid for a camera at the origin: (1.25, 2.1) becomes
    // pixel (390, 278.4).
    auto screenOf = [](Vec2 world) { return Vec2{270 + 96 * world.x, 480 - 96 * world.y}; };

    Pointer::Tap(screenOf({1.25f, 2.1f}));
    EXPECT_EQ(Kinds(), (Strings{"down:Rock", "up:Rock", "click:Rock"}));
    ASSERT_NE(First("down"), nullptr);
    // The tap is about 0.27 from the circle's centre, well inside the radius of 0.5. The recorded
    // point is where the tap landed, not the centre of the rock.
    EXPECT_NEAR(First("down")->world.x, 1.25f, 1e-4f);
    EXPECT_NEAR(First("down")->world.y, 2.1f, 1e-4f);
    EXPECT_EQ(First("down")->hit, "Rock");

    log.clear();
    // 0.6 from the centre of the circle, just outside its radius.
    Pointer::Tap(screenOf({1.6f, 2}));  // beside the circle
    EXPECT_TRUE(Kinds().empty());

    Image* cover = ui->Picture("Cover", {0, 0}, {1080, 1920});  // UI over the world wins
    Listen(&cover->gameObject());
    Pointer::Tap(screenOf({1, 2}));
    EXPECT_EQ(Kinds(), (Strings{"down:Cover", "up:Cover", "click:Cover"}));
    // Cover would take the next tap as well, so it has to go before the layer can be tested.
    cover->gameObject().SetActive(false);

    log.clear();
    rock->SetLayer(8);
    cam->cullingMask = ~(1 << 8);  // a layer the camera does not see takes no touches
    Pointer::Tap(screenOf({1, 2}));
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(EventSystemTest, ADragOwnedByAParentEndsThePressOfTheChild) {
    GameObject* list = ui->Element("List", {0, 0}, {800, 400});
    Listen(list);
    std::vector<std::string> presses;
    Image* item = ui->Picture("Item", {0, 0}, {200, 200}, list);
    // PressOnly has no drag handler, so the search for one goes on up to the list. The item takes
    // the press and the list takes the drag.
    item->gameObject().AddComponent<PressOnly>()->log = &presses;
    Vec2 c = ui->CenterOf(&item->gameObject());
    Pointer::Press(c);
    Pointer::MoveTo(c + Vec2{-60, 0});
    EXPECT_EQ(presses, (Strings{"down:Item", "up:Item"}));  // the item lets go when the list drags
    EXPECT_EQ(Kinds(), (Strings{"begin:List", "drag:List"}));
    Pointer::Release(c + Vec2{-60, 0});
    // The item already got its up when the drag began, so the release must not send a second one.
    // The list never had the press, so it gets an end but no up.
    EXPECT_EQ(presses.size(), 2u);
    EXPECT_EQ(Kinds(), (Strings{"begin:List", "drag:List", "end:List"}));
}

TEST_F(EventSystemTest, AnObjectDeactivatedMidDragGetsNothingMore) {
    Image* panel = ui->Picture("Panel", {0, 0}, {600, 600});
    Listen(&panel->gameObject());
    Vec2 c = ui->CenterOf(&panel->gameObject());
    Pointer::Press(c);
    Pointer::MoveTo(c + Vec2{30, 0});
    // From here the object receives no drag, end or up, although the press is still held and is
    // released later.
    panel->gameObject().SetActive(false);
    Pointer::MoveTo(c + Vec2{60, 0});
    Pointer::Release(c + Vec2{60, 0});
    EXPECT_EQ(Kinds(), (Strings{"down:Panel", "begin:Panel", "drag:Panel"}));
    panel->gameObject().SetActive(true);
    log.clear();
    Pointer::Tap(c);  // the next press starts afresh
    EXPECT_EQ(Kinds(), (Strings{"down:Panel", "up:Panel", "click:Panel"}));
}

TEST_F(EventSystemTest, SeveralEventsInOneFrameAreRoutedInOrder) {
    Image* button = ui->Picture("Button", {0, 0}, {300, 120});
    Listen(&button->gameObject());
    Vec2 c = ui->CenterOf(&button->gameObject());
    Input::NewFrame();
    // Both taps are queued before a single frame runs. Each event must be handled separately and
    // in order, or two taps within one frame would merge into one click.
    Input::PointerDown(c);
    Input::PointerUp(c);
    Input::PointerDown(c);
    Input::PointerUp(c);
    Loop().Frame(Pointer::FrameDt);
    EXPECT_EQ(Kinds(),
              (Strings{"down:Button", "up:Button", "click:Button", "down:Button", "up:Button", "click:Button"}));
}

}  // namespace
