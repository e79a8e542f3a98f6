#pragma once
/// Device vibration for press feedback. `canVibrate` follows the player's vibration setting.
#include <vector>

namespace Vintrel {

class Vibration {
public:
    /// True from the first use; the settings' vibration switch writes its state here.
    static bool canVibrate;

    static void Vibrate();
    static void Vibrate(long milliseconds);
    /// Plays the on/off pattern (milliseconds, starting with a pause) once; `repeat` >= 0 is
    /// not supported by a rumble device and plays the pattern once as well.
    static void Vibrate(const std::vector<long>& pattern, int repeat);
    static bool HasVibrator();
    /// Reaches the device whatever `canVibrate` says.
    static void Cancel();
    static bool isAndroid();
};

}  // namespace Vintrel
