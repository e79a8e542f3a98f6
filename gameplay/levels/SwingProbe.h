#pragma once
/// Measures how well the free hand follows the finger. The climber hangs from a level's start
/// hold; a full drag is held in one direction through the touch path, and the direction from the
/// holding hand to the free hand is compared with the drag's.
#include <vector>

namespace Vintrel::SwingProbe {

struct Alignment {
    float dragDegrees = 0;   // 0 = right, 90 = up (world)
    float handDegrees = 0;   // direction from the holding hand to the free hand
    float errorDegrees = 0;  // absolute difference, 0..180
    float reach = 0;         // distance between the hands at the end of the drag
};

/// Opens the level, lets the climber hang still, then holds a full drag along `dragDegrees` for
/// `holdSeconds` and measures where the free hand ended.
Alignment Measure(int levelIndex, float dragDegrees, double holdSeconds);

/// Eight directions, 45 degrees apart, starting to the right.
std::vector<Alignment> EightDirections(int levelIndex, double holdSeconds);

}  // namespace Vintrel::SwingProbe
