#pragma once
/// Proves that a climber who falls to the ground can always get back on the wall: for every
/// stretch of ground a climber can land on (all but the stranding ones, rafts included), a climber dropped at
/// its left, middle and right walks under the nearest hold and reaches it, through the touch path.
#include <string>
#include <vector>

namespace Vintrel::GroundReach {

struct Landing {
    int ground = 0;  // index in the level's ground list (or rafts list, for a raft)
    bool raft = false;
    float x = 0;
    bool reached = false;
    std::string hold;  // the hold it took
};

/// One landing per sample; empty when the level cannot be opened.
std::vector<Landing> Check(int levelIndex);

}  // namespace Vintrel::GroundReach
