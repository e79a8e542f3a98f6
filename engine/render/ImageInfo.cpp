/*
 * Reads a picture's width and height from the first 24 bytes of its PNG file, without decoding it.
 * PixelSize answers from a cache keyed by the path as given, and a hook registered with TestHooks
 * empties that cache.
 */
#include "engine/render/ImageInfo.h"

#include <array>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/platform/TestHooks.h"

namespace Engine::ImageInfo {
namespace {
// Held in a function so that the map is built on first use, whatever the order of static set-up.
std::map<std::string, std::optional<Size>>& cache() {
    static std::map<std::string, std::optional<Size>> c;
    return c;
}
const bool resetHook = TestHooks::Add([] { cache().clear(); });

std::optional<Size> ReadPngHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h.data(), signature, 8) != 0 || std::memcmp(h.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    // PNG stores numbers with the high byte first: 0, 0, 1, 0 is 256.
    auto be32 = [&](size_t at) {
        return static_cast<int>((uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) |
                                uint32_t(h[at + 3]));
    };
    return Size{be32(16), be32(20)};
}
}  // namespace

std::optional<Size> PixelSize(const std::string& path) {
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    std::string full = Assets::Path(path);
    std::optional<Size> size = full.empty() ? std::nullopt : ReadPngHeader(full);
    // Failures are kept too, so a missing file is not looked up again until the cache is cleared.
    cache()[path] = size;
    return size;
}

}  // namespace Engine::ImageInfo
