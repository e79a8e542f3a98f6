#pragma once
/// The player's frame cap: 120, 60 or 30 frames a second (a lower cap saves battery). Kept in
/// the preferences ("FrameCap"); before the player has chosen, the highest cap the display's
/// refresh rate reaches, or the given fallback when the rate is unknown.
namespace Vintrel::FrameCap {

inline constexpr int Choices[] = {120, 60, 30};

/// The cap in force: the player's choice, else the display's default.
int Current(int fallback = 120);
/// Stores `fps` (one of the choices) and applies it to the frame loop at once.
void Set(int fps);
/// The choice after `fps` in the order 120, 60, 30, 120...
int Next(int fps);
/// The default for a display refreshing at `hertz` (0 = unknown gives `fallback`).
int ForRefreshRate(int hertz, int fallback);

}  // namespace Vintrel::FrameCap
