/*
 * Holds the window's size, focus and refresh rate for the whole process and raises an event when
 * the size or the focus really changes. An orientation request changes the stored size at once and
 * also waits until TakeOrientationRequest hands it out, once.
 */
#include "engine/platform/Screen.h"

#include <optional>

#include "engine/platform/TestHooks.h"

namespace Engine::Screen {
namespace {
int width = DefaultWidth, height = DefaultHeight;
std::optional<Orientation> request;
bool focused = true;
int refreshRate = 0;
const bool resetHook = TestHooks::Add([] {
    // Assigned directly rather than through SetSize, so a reset raises no resize event.
    width = DefaultWidth;
    height = DefaultHeight;
    request.reset();
    focused = true;
    refreshRate = 0;
    OnFocusChanged().Reset();
});
}  // namespace

int Width() { return width; }
int Height() { return height; }
// A square window counts as portrait.
Orientation CurrentOrientation() { return width > height ? Orientation::Landscape : Orientation::Portrait; }

void RequestOrientation(Orientation o) {
    request = o;
    // Without a window the sides swap at once, so headless runs see the same sizes.
    if (o != CurrentOrientation()) SetSize(height, width);
}

bool TakeOrientationRequest(Orientation& out) {
    if (!request) return false;
    out = *request;
    request.reset();
    return true;
}

void SetSize(int w, int h) {
    // An unchanged size raises nothing, so a handler may repeat the current size without causing
    // another round.
    if (w == width && h == height) return;
    width = w;
    height = h;
    OnResize().Emit(w, h);
}

Event<int, int>& OnResize() {
    static Event<int, int> e;
    return e;
}

bool HasFocus() { return focused; }

void SetFocus(bool value) {
    if (value == focused) return;
    focused = value;
    OnFocusChanged().Emit(value);
}

Event<bool>& OnFocusChanged() {
    static Event<bool> e;
    return e;
}

int RefreshRate() { return refreshRate; }
void SetRefreshRate(int hertz) { refreshRate = hertz > 0 ? hertz : 0; }

}  // namespace Engine::Screen
