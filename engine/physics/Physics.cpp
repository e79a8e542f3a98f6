/*
 * Holds one process-wide record of layer names, collision matrix and gravity, filled on first use.
 * Valid lookups go through Loaded(), which lays down defaults and then lets physics.json override
 * them, so callers need no setup step. IgnoreLayerCollision edits the matrix in memory only, and
 * Reload discards such edits by marking the record stale. The version counter is never reset, so a
 * remembered value reveals a later change.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {

constexpr uint32_t AllLayers = 0xFFFFFFFFu;

struct Settings {
    bool loaded = false;
    std::array<std::string, Physics::LayerCount> names;
    // Bit j of row i equals bit i of row j; every writer must keep this, because readers look at
    // one row only.
    std::array<uint32_t, Physics::LayerCount> collides{};
    Vec2 gravity{0, -9.81f};
    uint64_t version = 1;
};

Settings& settings() {
    static Settings s;
    return s;
}

bool InRange(int layer) { return layer >= 0 && layer < Physics::LayerCount; }

void LoadDefaults(Settings& s) {
    s.names = {};
    s.names[0] = "Default";
    s.names[1] = "TransparentFX";
    s.names[2] = "Ignore Raycast";
    s.names[4] = "Water";
    s.names[5] = "UI";
    s.collides.fill(AllLayers);
    s.gravity = {0, -9.81f};
}

void ReadFile(Settings& s, const Json& file) {
    if (auto it = file.find("layers"); it != file.end() && it->is_array()) {
        s.names = {};
        for (size_t i = 0; i < it->size() && i < s.names.size(); ++i)
            if ((*it)[i].is_string()) s.names[i] = (*it)[i].get<std::string>();
    }
    if (auto it = file.find("collisionMatrix"); it != file.end() && it->is_array()) {
        std::array<uint32_t, Physics::LayerCount> rows{};
        rows.fill(AllLayers);
        for (size_t i = 0; i < it->size() && i < rows.size(); ++i) {
            // A row that is not a string throws here, which sends Loaded() back to the defaults.
            // Missing or short rows keep their bits set and so veto nothing.
            std::string row = (*it)[i].get<std::string>();
            for (size_t j = 0; j < row.size() && j < 32; ++j)
                if (row[j] == '0') rows[i] &= ~(1u << j);
        }
        // A pair collides only when both rows say so; the matrix stays symmetric.
        for (int i = 0; i < Physics::LayerCount; ++i)
            for (int j = 0; j < Physics::LayerCount; ++j) {
                // If row 0 is "10", pair (0, 1) fails from both sides: collides[0] loses bit 1 and
                // collides[1] loses bit 0, whatever row 1 says.
                bool both = (rows[i] >> j & 1u) && (rows[j] >> i & 1u);
                if (!both) s.collides[i] &= ~(1u << j);
            }
    }
    if (auto it = file.find("gravity"); it != file.end() && it->is_array() && it->size() == 2)
        s.gravity = {DecodeNumber<float>((*it)[0]), DecodeNumber<float>((*it)[1])};
}

Settings& Loaded() {
    Settings& s = settings();
    if (s.loaded) return s;
    // Set before reading, so a bad file is not retried on each call; Reload clears it.
    s.loaded = true;
    LoadDefaults(s);
    if (Assets::Exists("physics.json")) {
        auto file = Assets::LoadJson("physics.json");
        try {
            if (file) ReadFile(s, *file);
        } catch (const std::exception& e) {
            Console::Error(std::string("physics.json: ") + e.what());
            // ReadFile may have stored names before it threw, so this wipes the partial result.
            LoadDefaults(s);
        }
    }
    ++s.version;
    return s;
}

const bool resetHook = TestHooks::Add([] { Physics::Reload(); });

}  // namespace

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!InRange(layer1) || !InRange(layer2)) return false;
    return (Loaded().collides[layer1] >> layer2 & 1u) == 0;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!InRange(layer1) || !InRange(layer2)) {
        Console::Error("IgnoreLayerCollision: layers must be 0 to 31");
        return;
    }
    Settings& s = Loaded();
    uint32_t& a = s.collides[layer1];
    uint32_t& b = s.collides[layer2];
    if (ignore) {
        a &= ~(1u << layer2);
        b &= ~(1u << layer1);
    } else {
        a |= 1u << layer2;
        b |= 1u << layer1;
    }
    ++s.version;
}

uint32_t Physics::GetLayerCollisionMask(int layer) { return InRange(layer) ? Loaded().collides[layer] : 0; }

const std::string& Physics::LayerName(int layer) {
    static const std::string none;
    return InRange(layer) ? Loaded().names[layer] : none;
}

int Physics::LayerByName(const std::string& name) {
    // Unnamed layers hold empty strings, so an empty name would match one of them, layer 3 under
    // the defaults.
    if (name.empty()) return -1;
    const Settings& s = Loaded();
    for (int i = 0; i < LayerCount; ++i)
        if (s.names[i] == name) return i;
    return -1;
}

Vec2 Physics::DefaultGravity() { return Loaded().gravity; }

// A pending reload bumps the version inside Loaded(), so the number returned belongs to the fresh
// matrix.
uint64_t Physics::MatrixVersion() { return Loaded().version; }

void Physics::Reload() {
    Settings& s = settings();
    s.loaded = false;
    ++s.version;
}

}  // namespace Engine
