#pragma once
/// Vibration through SDL's haptic API: the phone's vibrator on Android (SDL exposes it as a haptic
/// device), a rumble-capable controller on desktop, and nothing when neither exists.
#include <functional>

namespace Engine::Haptics {

/// Whether a device that can vibrate is present (looked up once, on first use).
bool Available();
void Rumble(int milliseconds);
void Stop();

/// Sees every request, device or not (tests, the debug overlay). Kind: "rumble" or "stop".
using Observer = std::function<void(const char* kind, int milliseconds)>;
void SetObserver(Observer observer);

}  // namespace Engine::Haptics
