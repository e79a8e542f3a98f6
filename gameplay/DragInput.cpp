/*
 * Turns pointer callbacks into latched flags and two world points that a reader polls. A press
 * sets both points, drags move the end point, and a release latches the outcome and passes through
 * CommonExit, which puts the state back to rest. Timing lives in InputLoop: it starts the hold,
 * recognises swipes from the movement OnDrag has gathered, and feeds the line, so none of that
 * happens unless it is called. Hold-free presses branch to HoldFreeDown and HoldFreeUp but share
 * the points, the flags and the swipe test.
 */
#include "gameplay/DragInput.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const Engine::Registrar<DragInput> registrar("DragInput");
// Degrees clockwise from up, in the order up, down, right, left. InputLoop pairs them by index
// with its flags array, so both must keep the same order.
constexpr float SwipeTargets[] = {0, 180, 90, 270};
constexpr const char* HoldFreeKey = "HoldFreeSwing";
}  // namespace

// A preference that was never set reads as 0, so hold-free is off by default.
bool DragInput::HoldFreePreferred() { return Engine::Prefs::GetInt(HoldFreeKey, 0) != 0; }
void DragInput::SetHoldFreePreferred(bool value) { Engine::Prefs::SetInt(HoldFreeKey, value ? 1 : 0); }

void DragInput::Fields(Engine::FieldVisitor& f) {
    f("inputLine", inputLine);
    f("cancelTransform", cancelTransform);
    f("minimumDistance", minimumDistance);
    f("maximumTime", maximumTime);
    f("holdTime", holdTime);
    f("isAI", isAI);
    f("holdFree", holdFree);
    f("maximumRange", maximumRange);
    f("startPosition", startPosition);
    f("endPosition", endPosition);
    // The clamp rectangle is written [x, y, width, height].
    Engine::Json& j = f.Data();
    if (f.Reading()) {
        // Anything but an array of four leaves the current rectangle in place.
        if (auto it = j.find("canvas"); j.is_object() && it != j.end() && it->is_array() && it->size() == 4)
            canvas = {Engine::DecodeNumber<float>(it->at(0)), Engine::DecodeNumber<float>(it->at(1)),
                      Engine::DecodeNumber<float>(it->at(2)), Engine::DecodeNumber<float>(it->at(3))};
    } else {
        j["canvas"] = Engine::Json::array({canvas.x, canvas.y, canvas.width, canvas.height});
    }
    f("AIDirection", AIDirection);
    f("AIDistance", AIDistance);
}

void DragInput::Awake() {
    // The two points are plain objects; a panel set up without them makes its own.
    Engine::Scene* scene = gameObject().scene();
    // Without a scene the references stay empty; the helpers below then read the origin and skip
    // writes.
    if (!scene) return;
    if (!startPosition) startPosition = &scene->CreateObject(name() + " Start")->transform();
    if (!endPosition) endPosition = &scene->CreateObject(name() + " End")->transform();
}

void DragInput::Start() {
    OnStartDrag = false;
    OnFinishDrag = false;
    OnCancelDrag = false;
    OnLetGo = false;
    isHolding = false;
    dragging = false;
    // Being at rest counts as an ended drag, which makes OnPointerUp ignore a release that had no
    // press before it.
    dragEnd = true;
    aiming = false;
    pressed = false;
    if (isAI) return;
    // The preference can only switch the mode on; when it is off, a holdFree set in the level's
    // data still stands.
    if (HoldFreePreferred()) holdFree = true;
    cachedRectTransform = GetComponent<Engine::RectTransform>();
    // The drag line gets its two ends every frame it shows: their room is made here, not in play.
    if (Engine::LineRenderer* line = inputLine.Get()) line->positions.reserve(2);
    SetLineVisible(false);
    SetCancelVisible(false);
}

Engine::Vec3 DragInput::StartPoint() const {
    Engine::Transform* t = startPosition.Get();
    return t ? t->position() : Engine::Vec3{};
}

Engine::Vec3 DragInput::EndPoint() const {
    Engine::Transform* t = endPosition.Get();
    return t ? t->position() : Engine::Vec3{};
}

void DragInput::SetPoints(Engine::Vec3 start, Engine::Vec3 end) {
    if (Engine::Transform* t = startPosition.Get()) t->SetPosition(start);
    if (Engine::Transform* t = endPosition.Get()) t->SetPosition(end);
}

void DragInput::SetCancelVisible(bool visible) {
    if (Engine::GameObject* c = cancelTransform.Get()) c->SetActive(visible);
}

void DragInput::SetLineVisible(bool visible) {
    if (Engine::LineRenderer* line = inputLine.Get()) line->SetEnabled(visible);
}

bool DragInput::LineVisible() const {
    Engine::LineRenderer* line = inputLine.Get();
    return line && line->enabled();
}

// The hold mode's press: both points go to the press, so the drag starts with zero length. Line
// and cancel mark stay hidden until InputLoop finds that the press has outlasted holdTime.
void DragInput::OnPointerDown(const Engine::PointerEventData& e) {
    if (isAI) return;
    if (holdFree) return HoldFreeDown(e);
    ResetSwipe();
    hasExitedTheScreen = false;
    SetCancelVisible(false);
    Engine::Vec3 p = e.pointerPressRaycast.worldPosition;
    SetPoints(p, p);
    currentHoldTime = 0;
    dragEnd = false;
    OnStartDrag = true;
    // Means that the hold is being waited for; InputLoop clears it at the moment the hold starts.
    isHolding = true;
    OnHoldStart = false;
}

void DragInput::OnBeginDrag(const Engine::PointerEventData& e) {
    if (isAI) return;
    // Set before the panel is looked up, so HoldFreeUp does not take a drag for a tap even when
    // the swipe watch below cannot start.
    pressDragged = true;
    // Hold-free, every drag aims as well; it is watched for a flick all the same.
    Engine::RectTransform* rect = cachedRectTransform.Get();
    Engine::Vec2 local;
    if (rect && rect->ScreenPointToLocalPoint(e.position, local)) {
        dragTime = 0;
        dragging = true;
        dragDelta = {};
    }
}

void DragInput::OnDrag(const Engine::PointerEventData& e) {
    // Once the pointer has left the panel, the end point and the gathered movement freeze until it
    // enters again or a new press begins.
    if (isAI || hasExitedTheScreen) return;
    Engine::Vec3 p = e.pointerCurrentRaycast.worldPosition;
    // With canvas x = -3 and width = 6, a finger at x = 5 is held at 3.
    p.x = Engine::Clamp(p.x, canvas.x, canvas.x + canvas.width);
    p.y = Engine::Clamp(p.y, canvas.y, canvas.y + canvas.height);
    if (Engine::Transform* t = endPosition.Get()) t->SetPosition(p);
    // Window y grows downwards; swipe angles count with y up.
    if (dragging) dragDelta += Engine::Vec2{e.delta.x, -e.delta.y};
}

void DragInput::OnEndDrag(const Engine::PointerEventData&) {
    if (isAI) return;
    dragging = false;
}

void DragInput::OnPointerUp(const Engine::PointerEventData& e) {
    // In hold-free mode dragEnd stays false from the first touch until the aim ends, so later
    // releases get through here as well.
    if (isAI || dragEnd) return;
    if (holdFree) return HoldFreeUp(e);
    const Engine::RaycastResult& hit = e.pointerCurrentRaycast;
    if (hit.isValid() && hit.gameObject->name == CancelName) {
        OnCancelDrag = true;
        OnFinishDrag = false;
    } else {
        if (Engine::Transform* t = endPosition.Get()) t->SetPosition(hit.worldPosition);
        OnFinishDrag = true;
    }
    CommonExit();
}

void DragInput::HoldFreeDown(const Engine::PointerEventData& e) {
    pressDragged = false;
    pressed = true;
    pressTime = 0;
    dragging = false;
    ResetSwipe();
    hasExitedTheScreen = false;
    // Tells the press that began the aim from later ones. First touch lifts: the aim stays. Second
    // touch drags and lifts: it stays again. Third touch neither begins nor drags: it is the tap
    // that lets go.
    pressStartedAim = !aiming;
    if (aiming) return;  // the aim stays until this press drags or turns out a tap
    Engine::Vec3 p = e.pointerPressRaycast.worldPosition;
    SetPoints(p, p);
    currentHoldTime = 0;
    dragEnd = false;
    isHolding = false;
    aiming = true;
    OnStartDrag = true;
    // There is no hold to wait for, so the flag that InputLoop raises after holdTime is latched
    // together with the start.
    OnHoldStart = true;
    SetLineVisible(true);
    SetCancelVisible(true);
}

void DragInput::HoldFreeUp(const Engine::PointerEventData& e) {
    pressed = false;
    dragging = false;
    const Engine::RaycastResult& hit = e.pointerCurrentRaycast;
    if (hit.isValid() && hit.gameObject->name == CancelName) {
        OnCancelDrag = true;
        OnFinishDrag = false;
    } else if (OnSwipeDown && pressTime <= holdTime) {
        // A flick, not an aim: the other mode's flick before a hold.
        OnSwipeDown = false;
        OnLetGo = true;
        OnFinishDrag = false;
    } else if (pressStartedAim || pressDragged) {
        // Leaves before CommonExit, so the points, the line and dragEnd keep the aim alive for the
        // next press.
        return;  // the finger lifts; the hand keeps its aim
    } else {
        OnFinishDrag = true;  // a tap: let go where the hand was aimed
    }
    aiming = false;
    CommonExit();
}

void DragInput::OnPointerEnter(const Engine::PointerEventData&) {
    if (!isAI) hasExitedTheScreen = false;
}

void DragInput::OnPointerExit(const Engine::PointerEventData&) {
    if (!isAI) hasExitedTheScreen = true;
}

// Shared end of both modes. It leaves OnFinishDrag, OnCancelDrag and OnLetGo alone, since those
// carry the outcome to the reader. Both points return to the origin, so GetDirection gives zero
// from here on and a reader that needs the aim must have taken it before the release.
void DragInput::CommonExit() {
    SetCancelVisible(false);
    SetLineVisible(false);
    if (Engine::LineRenderer* line = inputLine.Get()) line->SetPositionCount(0);
    SetPoints({}, {});
    OnStartDrag = false;
    isHolding = false;
    OnHoldStart = false;
    hasExitedTheScreen = false;
    currentHoldTime = 0;
    dragEnd = true;
}

namespace {
/// Set every frame: one list, made with the program rather than in play.
std::vector<Engine::Vec3> lineEnds(2);
std::vector<Engine::Vec3>& LineEnds() { return lineEnds; }
}  // namespace

void DragInput::InputLoop() {
    float dt = Engine::Time().DeltaTime();
    // LineVisible is true only when the line exists, which is what allows the unchecked use of
    // inputLine below.
    if (!isAI && LineVisible()) {
        std::vector<Engine::Vec3>& ends = LineEnds();
        ends[0] = StartPoint();
        ends[1] = EndPoint();
        inputLine->SetPositions(ends);
    }
    if (pressed) pressTime += dt;
    if (dragging) {
        dragTime += dt;
        // Movement must reach minimumDistance while dragTime is within maximumTime. A delta of
        // (90, 60) is about 108 pixels long and lies about 56 degrees clockwise from up; with a
        // range of 90 that is a swipe to the right, 34 degrees off its centre.
        if (dragTime <= maximumTime && dragDelta.Length() >= minimumDistance) {
            float angle = std::atan2(dragDelta.x, dragDelta.y) * Engine::Rad2Deg;
            bool* flags[] = {&OnSwipeUp, &OnSwipeDown, &OnSwipeRight, &OnSwipeLeft};
            for (int i = 0; i < 4; ++i)
                if (CheckSwipe(angle, SwipeTargets[i])) {
                    *flags[i] = true;
                    // CheckSwipe has already ended the watch, so a drag latches one swipe at most.
                    // The hold timer below skips this frame only; a swipe does not cancel a
                    // pending hold.
                    return;
                }
            // Reached when the sectors are narrower than 90 degrees and the angle falls between
            // them: the drag gets no second try.
            dragging = false;
        }
    }
    if (isHolding) {
        currentHoldTime += dt;
        if (currentHoldTime > holdTime) {
            isHolding = false;
            OnHoldStart = true;
            SetLineVisible(true);
            SetCancelVisible(true);
        }
    }
}

// Wraps the difference into -180 to 180 before comparing it with half the range: target 270 and
// swipe -80 give 350, then -10, a match for left. One end of the sector is open, so a border
// belongs to a single direction: at 45 degrees with a range of 90, up fails and right matches. A
// match also stops the swipe watch.
bool DragInput::CheckSwipe(float swipeAngle, float targetAngle) {
    float d = std::fmod(targetAngle - swipeAngle, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    bool match = -maximumRange < 2 * d && 2 * d <= maximumRange;
    if (match) dragging = false;
    return match;
}

Engine::Vec3 DragInput::GetDirection() const { return StartPoint() - EndPoint(); }

Engine::Vec3 DragInput::GetNormalizedDirection() const {
    if (isAI) return AIDirection;
    Engine::Vec3 d = GetDirection();
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A press that has not moved has no direction; zero is returned instead of dividing by a
    // length near zero.
    if (len > 0.00001f) return {d.x / len, d.y / len, d.z / len};
    return {};
}

float DragInput::GetDistance() const {
    if (isAI) return AIDistance;
    return (StartPoint().xy() - EndPoint().xy()).Length();
}

void DragInput::DisableDrag(bool result) { SetLineVisible(!result); }

void DragInput::ResetSwipe() {
    OnSwipeUp = false;
    OnSwipeDown = false;
    OnSwipeLeft = false;
    OnSwipeRight = false;
}

}  // namespace Vintrel
