#pragma once
/// The player's reduced-motion switch: no camera shakes or slow motion, softer particles, and no
/// sliding or pulsing menus. Kept in the preferences ("ReducedMotion"), so it holds before the
/// save file is read and for every scene.
namespace Vintrel::MotionPreference {

/// True when the player asked for reduced motion. Before the player has chosen, the system's
/// setting where the platform reports one (none does through SDL 2.26, so off).
bool Reduced();
void SetReduced(bool reduced);

}  // namespace Vintrel::MotionPreference
