/*
 * Sends vibration requests to one device, found by the first call that needs it and then kept for
 * the rest of the run. A haptic device is preferred; a controller with rumble is looked for only
 * when none could be opened. Available and Rumble probe first, while Stop acts only on a device
 * already found.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include "engine/platform/TestHooks.h"

namespace Engine::Haptics {
namespace {
struct Device {
    bool probed = false;
    SDL_Haptic* haptic = nullptr;
    SDL_GameController* controller = nullptr;
};
Device& device() {
    static Device d;
    return d;
}
Observer& observer() {
    static Observer o;
    return o;
}
const bool resetHook = TestHooks::Add([] { observer() = nullptr; });

void Probe() {
    Device& d = device();
    if (d.probed) return;
    // Set before SDL is asked, so a failed start is not retried and later calls simply find both
    // handles null.
    d.probed = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
    for (int i = 0; i < SDL_NumHaptics() && !d.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleInit(h) == 0)
            d.haptic = h;
        else if (h)
            SDL_HapticClose(h);
    }
    for (int i = 0; i < SDL_NumJoysticks() && !d.haptic && !d.controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c))
            d.controller = c;
        else if (c)
            SDL_GameControllerClose(c);
    }
}
}  // namespace

bool Available() {
    Probe();
    return device().haptic || device().controller;
}

void Rumble(int milliseconds) {
    if (observer()) observer()("rumble", milliseconds);
    Probe();
    Device& d = device();
    // Negative durations become 0; cast straight to the unsigned type, -1 would turn into
    // 4294967295 ms.
    Uint32 ms = milliseconds > 0 ? static_cast<Uint32>(milliseconds) : 0;
    if (d.haptic)
        SDL_HapticRumblePlay(d.haptic, 1.0f, ms);
    else if (d.controller)
        SDL_GameControllerRumble(d.controller, 0xFFFF, 0xFFFF, ms);
}

void Stop() {
    if (observer()) observer()("stop", 0);
    Device& d = device();
    if (d.haptic)
        SDL_HapticRumbleStop(d.haptic);
    else if (d.controller)
        SDL_GameControllerRumble(d.controller, 0, 0, 0);
}

void SetObserver(Observer o) { observer() = std::move(o); }

}  // namespace Engine::Haptics
