/*
 * Gathers input into one shared State that the feeding calls fill and the getters read. NewFrame
 * drops the events, presses and text of the last frame, while the held flag, the pointer position
 * and the keys down carry over.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <set>

#include "engine/platform/TestHooks.h"

namespace Engine::Input {
namespace {
constexpr size_t ReservedEvents = 16;
struct State {
    std::vector<PointerEvent> events;
    bool held = false;
    Vec2 position;
    std::set<std::string> down, pressedThisFrame;
    std::string typed;
};
State& state() {
    static State s;
    return s;
}
const bool resetHook = TestHooks::Add([] { Reset(); });
}  // namespace

void NewFrame() {
    state().events.clear();
    state().pressedThisFrame.clear();
    state().typed.clear();
}

void PointerDown(Vec2 p, std::optional<Vec2> world) {
    State& s = state();
    // Down at (10, 10) and then at (50, 50) queues an Up at (10, 10) in between, so presses and
    // releases alternate.
    if (s.held) s.events.push_back({PointerEvent::Kind::Up, s.position, std::nullopt});  // a lost release
    s.held = true;
    s.position = p;
    s.events.push_back({PointerEvent::Kind::Down, p, world});
}

void PointerMove(Vec2 p) {
    State& s = state();
    if (p == s.position) return;
    s.position = p;
    s.events.push_back({PointerEvent::Kind::Move, p, std::nullopt});
}

void PointerUp(Vec2 p) {
    State& s = state();
    if (!s.held) return;
    // A release away from the last position queues a Move first, so readers that follow moves
    // reach the end point before the Up.
    if (!(p == s.position)) PointerMove(p);
    s.held = false;
    s.events.push_back({PointerEvent::Kind::Up, p, std::nullopt});
}

void KeyDown(const std::string& name) {
    // The insert reports false for a key already down, so key repeat does not count as a new
    // press.
    if (state().down.insert(name).second) state().pressedThisFrame.insert(name);
}
// The press stays in pressedThisFrame, so a key tapped within one frame is still seen by
// GetKeyDown.
void KeyUp(const std::string& name) { state().down.erase(name); }
void TypeText(const std::string& utf8) { state().typed += utf8; }

const std::vector<PointerEvent>& PointerEvents() { return state().events; }
bool PointerHeld() { return state().held; }
Vec2 PointerPosition() { return state().position; }
bool GetKeyDown(const std::string& name) { return state().pressedThisFrame.count(name) > 0; }
bool GetKey(const std::string& name) { return state().down.count(name) > 0; }
const std::string& TextTyped() { return state().typed; }

void Reset() {
    // A reset comes with a load: the events' room stays (or is made), so the first touch in play
    // grows nothing.
    std::vector<PointerEvent> events = std::move(state().events);
    events.clear();
    events.reserve(ReservedEvents);
    state() = State{};
    state().events = std::move(events);
}

}  // namespace Engine::Input
