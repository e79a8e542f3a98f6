#pragma once
/// Physics layers: 32 named layers and the matrix of which layer pairs collide, read from
/// data/physics.json ("layers": 32 names, "collisionMatrix": 32 rows of 32 '0'/'1', row i column j
/// telling whether layers i and j collide; "gravity": [x, y]). A missing file means every layer
/// collides with every other.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace Engine {

class Physics {
public:
    static constexpr int LayerCount = 32;

    /// True when contacts between the two layers are ignored.
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Turns contacts between two layers off (ignore) or on; takes effect at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    /// Bit j is set when `layer` collides with layer j.
    static uint32_t GetLayerCollisionMask(int layer);

    /// The layer's name ("" when unnamed or out of range).
    static const std::string& LayerName(int layer);
    /// The layer with this name, or -1.
    static int LayerByName(const std::string& name);

    /// Gravity from the settings file; the world starts with it.
    static Vec2 DefaultGravity();

    /// Changes whenever the matrix changes, so the world knows to refilter its fixtures.
    static uint64_t MatrixVersion();
    /// Forgets the loaded settings; the file is read again on next use (tests).
    static void Reload();
};

}  // namespace Engine
