#pragma once
/// Picture sizes of data files without a renderer, read from the PNG header, so sprite bounds
/// are known in runs and tests that draw nothing.
#include <optional>
#include <string>

namespace Engine::ImageInfo {

struct Size {
    int width = 0, height = 0;
};

/// Pixel size of a PNG under data/ ("art/hold_round.png"); nullopt when missing or not a PNG.
std::optional<Size> PixelSize(const std::string& path);

}  // namespace Engine::ImageInfo
