/*
 * Turns the frame's pointer events into handler calls. FrameStart passes each event to Press, Move
 * or Release, which update the shared pointer data, raycast under the new position and let Hover
 * send exits and enters before any press, drag or release handlers run. Press picks the objects
 * for the rest of the gesture, and Move and Release act on those stored choices rather than on
 * whatever is under the pointer by then. Handlers receive the live pointer data, so fields are set
 * before the calls that depend on them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/KeptList.h"
#include "engine/core/Lifecycle.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Script.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITree.h"

namespace Engine {
namespace {
using namespace PointerHandlers;

/// The collider under a world point, as the main camera sees it (its culling mask applies).
std::optional<WorldPick> ColliderAt(Vec2 world) {
    Camera* cam = Camera::main();
    // Without a main camera the -1 has every bit set, so the default raycast layers alone decide.
    int mask = Physics2D::DefaultRaycastLayers & (cam ? cam->cullingMask : -1);
    Collider2D* hit = Physics2D::OverlapPoint(world, mask);
    if (!hit || hit->IsDestroying()) return std::nullopt;
    return WorldPick{&hit->gameObject(), world};
}

WorldPicker& picker() {
    static WorldPicker p = ColliderAt;
    return p;
}

// Always in the loop, like the platform's input: scenes need not place one.
const bool joined = [] {
    Loop().AddSystem(&EventSystem::current());
    ScriptPlayer::SetLocator([](const std::string& name) { return EventSystem::LocateElement(name); });
    return true;
}();
const bool resetHook = TestHooks::Add([] { EventSystem::current().Reset(); });

bool Contains(const std::vector<Ref<GameObject>>& list, ObjectId id) {
    return std::any_of(list.begin(), list.end(), [id](const Ref<GameObject>& r) { return r.Id() == id; });
}
}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem instance;
    return instance;
}

void EventSystem::SetWorldPicker(WorldPicker p) { picker() = p ? std::move(p) : WorldPicker(ColliderAt); }

float EventSystem::DragThreshold() {
    int shorter = std::min(Screen::Width(), Screen::Height());
    // A 1080 x 1920 window gives 10 * 1080 / 540 = 20 pixels. The fallback width keeps a
    // zero-sized window from producing a threshold of 0, at which any move event would start a
    // drag.
    return 10.0f * static_cast<float>(shorter > 0 ? shorter : Screen::DefaultWidth) / 540.0f;
}

namespace {
unsigned long long hoverVersion = 0;  // the lifecycle when the pointer's hover was last looked up
}  // namespace

void EventSystem::SetEnabled(bool value) {
    if (value == isEnabled) return;
    isEnabled = value;
    if (!isEnabled) Reset();
}

// Forgets silently: no exit, pointer-up, end-drag or deselect handler runs, so objects in the
// middle of a gesture are not told. The enabled flag and the world picker stay as they are.
void EventSystem::Reset() {
    hoverVersion = 0;
    data = {};
    pressed = false;
    hasPosition = false;
    hovered.clear();
    selected.Reset();
    pressClick.Reset();
}

// Reads the hit stored by the last Hover instead of raycasting, and is false until the first
// pointer event gives a position.
bool EventSystem::IsPointerOverUI() const { return hasPosition && CurrentHit().isValid() && CurrentHit().fromUI; }

namespace {

/// What RaycastAll answers, into `out`. Its lists are kept between calls: the pointer is looked
/// under on every move. Nothing here runs game code but the world picker, which never raycasts.
void RaycastInto(Vec2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    Camera* cam = Camera::main();
    // With no camera the screen point stands in for the world position of UI hits; the collider
    // lookup is skipped below.
    Vec3 world = cam ? Vec3(cam->ScreenToWorldPoint(screen), 0) : Vec3(screen, 0);
    static std::vector<Canvas*> canvases;
    static std::vector<GameObject*> hits;  // in drawing order
    Canvas::RootCanvases(canvases);
    // Canvases and their hits are both gathered bottom first, so both are read backwards to put
    // the topmost first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        Vec2 p = canvas.ScreenToCanvas(screen);
        hits.clear();
        WalkCanvas(canvas, [&](const UINode& node) {
            if (node.clipped && (node.clip.width <= 0 || node.clip.height <= 0)) return false;
            if (!node.group.blocksRaycasts) return true;  // a child may ignore its parent groups
            auto takes = [&](Graphic* g) {
                return g && g->raycastTarget && g->isActiveAndEnabled() && g->HitTest(p, node);
            };
            if (node.graphicCount >= 0) {
                for (int i = 0; i < node.graphicCount; ++i)
                    if (takes(node.graphics[i])) {
                        hits.push_back(node.object);
                        // One graphic is enough; going on would list an object with several
                        // graphics more than once.
                        break;
                    }
                return true;
            }
            for (auto& c : node.object->Components())
                if (takes(dynamic_cast<Graphic*>(c.get()))) {
                    hits.push_back(node.object);
                    break;
                }
            return true;
        });
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) out.push_back({*h, screen, world, true});
    }
    if (cam && picker())
        if (auto pick = picker()(world.xy()); pick && pick->object)
            out.push_back({pick->object, screen, Vec3(pick->point, 0), false});
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> out;
    RaycastInto(screen, out);
    return out;
}

RaycastResult EventSystem::Raycast(Vec2 screen) const {
    static std::vector<RaycastResult> all;
    RaycastInto(screen, all);
    if (all.empty()) return {{}, screen, {}, false};
    // Returned as a copy, so a handler that raycasts again and refills the kept list cannot change
    // the result its caller still holds.
    return all.front();
}

void EventSystem::FrameStart() {
    if (!isEnabled) return;
    static std::vector<Input::PointerEvent> events;  // a copy (handlers may feed input), kept
    events.assign(Input::PointerEvents().begin(), Input::PointerEvents().end());
    for (const auto& e : events) {
        switch (e.kind) {
            case Input::PointerEvent::Kind::Down:
                Press(e.position, e.world);
                break;
            case Input::PointerEvent::Kind::Move:
                Move(e.position);
                break;
            case Input::PointerEvent::Kind::Up:
                Release(e.position);
                break;
        }
    }
    // Elements come and go under a still pointer too: look again when something was shown,
    // hidden, made or destroyed, not every frame.
    if (!events.empty()) {
        hoverVersion = Lifecycle::Version();
    } else if (hasPosition && hoverVersion != Lifecycle::Version()) {
        // Stored before Hover runs, so if an enter or exit handler shows or hides something, the
        // version differs again and the next frame takes another look.
        hoverVersion = Lifecycle::Version();
        Hover(Raycast(data.position));
    }
}

// Compares the hit object and its parents with the previous chain and notifies only the
// difference. Moving from one child of a panel to its sibling exits the first and enters the
// second, while the panel hears nothing. An invalid hit gives an empty chain, so everything
// hovered exits.
void EventSystem::Hover(const RaycastResult& hit) {
    data.pointerCurrentRaycast = hit;
    // A handler that hovers again gets lists of its own.
    KeptList<Ref<GameObject>> keptChain, keptOld;
    std::vector<Ref<GameObject>>& chain = keptChain.list;
    std::vector<Ref<GameObject>>& old = keptOld.list;
    for (GameObject* g = hit.gameObject.Get(); g; g = g->ParentObject()) chain.emplace_back(g);
    // The new chain is in place before any handler runs, so a nested Hover compares against it and
    // not against the outdated one.
    old.swap(hovered);
    hovered.assign(chain.begin(), chain.end());
    data.pointerEnter = hit.gameObject;
    for (auto& o : old)
        if (!Contains(chain, o.Id())) Execute<IPointerExitHandler>(o.Get(), [&](auto& h) { h.OnPointerExit(data); });
    for (auto& n : chain)
        if (!Contains(old, n.Id())) Execute<IPointerEnterHandler>(n.Get(), [&](auto& h) { h.OnPointerEnter(data); });
}

void EventSystem::Press(Vec2 at, std::optional<Vec2> world) {
    // The first event has no earlier position to measure from, so its delta is zero.
    data.delta = hasPosition ? at - data.position : Vec2{};
    data.position = at;
    hasPosition = true;
    RaycastResult hit = Raycast(at);
    // A world point supplied with the event replaces x and y of the hit; z stays as the raycast
    // found it.
    if (world && hit.isValid()) hit.worldPosition = Vec3(*world, hit.worldPosition.z);
    Hover(hit);
    pressed = true;
    data.pressPosition = at;
    data.pointerPressRaycast = hit;
    data.eligibleForClick = true;
    data.dragging = false;
    GameObject* go = hit.gameObject.Get();
    // The keyboard focus goes to what was pressed, or nowhere.
    if (GameObject* sel = Find<ISelectHandler>(go); sel != selected.Get()) SetSelectedGameObject(sel);
    // Down, click and drag targets are looked up separately and may be different objects, such as
    // a button and the scroll view around it.
    GameObject* target = Find<IPointerDownHandler>(go);
    pressClick = Find<IPointerClickHandler>(go);
    // With no down handler the click target stands in as the pressed object, so it is still
    // offered the pointer-up when the press ends.
    if (!target) target = pressClick.Get();
    data.pointerPress = target;
    data.pointerDrag = Find<IDragHandler>(go);
    Execute<IPointerDownHandler>(target, [&](auto& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Vec2 at) {
    data.delta = hasPosition ? at - data.position : Vec2{};
    data.position = at;
    hasPosition = true;
    // Done before the pressed check, so enter and exit work without a button held.
    Hover(Raycast(at));
    if (!pressed) return;
    float threshold = DragThreshold();
    // Measured from the press position, not the last event, so slow movement adds up. Squares save
    // a root: with a threshold of 10, an offset of (6, 8) gives 100 and just starts the drag.
    if (!data.dragging && data.pointerDrag && (at - data.pressPosition).SqrLength() >= threshold * threshold)
        BeginDrag();
    // The move that crosses the threshold sends begin drag and then the first drag in the same
    // call.
    if (data.dragging) Execute<IDragHandler>(data.pointerDrag.Get(), [&](auto& h) { h.OnDrag(data); });
}

void EventSystem::BeginDrag() {
    data.dragging = true;
    data.eligibleForClick = false;
    GameObject* drag = data.pointerDrag.Get();
    Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data); });
    // A press that became another object's drag (a button inside a scroll view) ends here.
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data); });
        // Cleared so that Release does not send this object a second pointer-up. When the pressed
        // object is also the dragged one it is kept, and gets its pointer-up after end drag.
        data.pointerPress.Reset();
        pressClick.Reset();
    }
}

void EventSystem::Release(Vec2 at) {
    // A release at a new position counts as a last move, so a jump past the threshold becomes a
    // drag instead of a click.
    if (!(at == data.position) || !hasPosition) Move(at);
    // Reset may have dropped the press while the button was held; such a release has nothing to
    // finish.
    if (!pressed) return;
    RaycastResult hit = Raycast(at);
    Hover(hit);
    // Cleared ahead of the handlers, which run in the order end drag, pointer-up, click, and see
    // the pointer as no longer pressed.
    pressed = false;
    if (data.dragging) Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(data); });
    data.dragging = false;
    GameObject* press = data.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data); });
    GameObject* click = pressClick.Get();
    // Compares the click handlers found at press and release, not the hit objects, so the pointer
    // may come up on a different graphic as long as it leads to the same handler.
    if (click && data.eligibleForClick && Find<IPointerClickHandler>(hit.gameObject.Get()) == click)
        Execute<IPointerClickHandler>(click, [&](auto& h) { h.OnPointerClick(data); });
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
    pressClick.Reset();
    data.eligibleForClick = false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected.Get();
    // Selecting the same object again runs no handlers. A null object clears the focus.
    if (old == go) return;
    selected = go;  // first, so handlers see the new selection
    Execute<IDeselectHandler>(old, [](auto& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(go, [](auto& h) { h.OnSelect(); });
}

std::optional<Vec2> EventSystem::LocateElement(const std::string& name) {
    std::optional<Vec2> found;
    for (Canvas* c : Canvas::RootCanvases()) {
        WalkCanvas(*c, [&](const UINode& node) {
            // Does not stop at a match: with duplicate names, each later element replaces the one
            // before it.
            if (node.object->name == name) found = c->CanvasToScreen(node.placement.CanvasRect().center());
            return true;
        });
    }
    return found;  // the last drawn is the topmost
}

}  // namespace Engine
