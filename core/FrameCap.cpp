/*
 * Picks the frame cap from the stored choice or the display's refresh rate, and relies on Choices
 * running from high to low.
 */
#include "core/FrameCap.h"

#include <iterator>

#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/time/Clock.h"

namespace Vintrel::FrameCap {

namespace {
constexpr const char* Key = "FrameCap";
bool IsChoice(int fps) {
    for (int c : Choices)
        if (c == fps) return true;
    return false;
}
}  // namespace

int ForRefreshRate(int hertz, int fallback) {
    if (hertz <= 0) return fallback;
    // At 75 Hz, 120 is above 76 and 60 is not, so the cap is 60.
    for (int c : Choices)
        if (c <= hertz + 1) return c;  // a 59.94 Hz display reports 59 or 60
    // Displays slower than every choice, such as 24 Hz, get the lowest one.
    return Choices[std::size(Choices) - 1];
}

int Current(int fallback) {
    // 0 is not a choice, so an unset preference falls through to the display.
    int stored = Engine::Prefs::GetInt(Key, 0);
    if (IsChoice(stored)) return stored;
    return ForRefreshRate(Engine::Screen::RefreshRate(), fallback);
}

void Set(int fps) {
    if (!IsChoice(fps)) return;
    Engine::Prefs::SetInt(Key, fps);
    Engine::Time().SetTargetFrameRate(fps);
}

int Next(int fps) {
    // The remainder wraps 30 at index 2 round to 120; an unknown value also gives 120.
    for (size_t k = 0; k < std::size(Choices); ++k)
        if (Choices[k] == fps) return Choices[(k + 1) % std::size(Choices)];
    return Choices[0];
}

}  // namespace Vintrel::FrameCap
