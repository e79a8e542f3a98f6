/*
 * Decides in two steps whether hardware would draw OpenGL: Look gathers facts from the file system
 * and the Mesa variables handed to it, and HasGpu judges them without touching the system again.
 * LookAtThisMachine feeds Look the live values on desktop Linux and returns empty findings
 * elsewhere.
 */
#include "engine/platform/GraphicsDevice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace Engine::GraphicsDevice {
namespace {
// DRM drivers with render nodes that draw nothing themselves (memory sharing, a virtual display).
bool DrawsNothing(std::string_view driver) { return driver == "vgem" || driver == "vkms"; }

bool IsSoftwareRasteriser(std::string_view name) {
    return name == "llvmpipe" || name == "softpipe" || name == "swr" || name == "swiftshader" ||
           name == "lavapipe";
}

// Null, "", "0", "false" and "no" count as off. The comparison is case-sensitive, so "False"
// counts as on.
bool Truthy(const char* v) {
    if (!v || !*v) return false;
    std::string_view s = v;
    return s != "0" && s != "false" && s != "no";
}
}  // namespace

Findings Look(const std::string& root, const char* alwaysSoftware, const char* galliumDriver) {
    namespace fs = std::filesystem;
    Findings found;
    found.looked = true;
    std::error_code ec;
    // When /dev/dri is missing, ec is set and the loop body is never entered, which leaves the
    // driver list empty.
    for (fs::directory_iterator it(root + "/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        std::string node = it->path().filename().string();
        if (node.rfind("renderD", 0) != 0) continue;
        // /sys/class/drm/renderD128/device/driver links to the kernel driver's folder.
        std::error_code linkEc;
        fs::path driver = fs::read_symlink(root + "/sys/class/drm/" + node + "/device/driver", linkEc);
        // A node whose link cannot be read is kept as "unknown"; DrawsNothing does not match that,
        // so HasGpu counts it as a GPU.
        found.renderDrivers.push_back(linkEc ? std::string("unknown") : driver.filename().string());
    }
    std::sort(found.renderDrivers.begin(), found.renderDrivers.end());
    found.vendorDevice = fs::exists(root + "/dev/nvidia0", ec);
    if (Truthy(alwaysSoftware))
        found.softwareGl = "llvmpipe";
    else if (galliumDriver && IsSoftwareRasteriser(galliumDriver))
        found.softwareGl = galliumDriver;
    return found;
}

Findings LookAtThisMachine() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    return Look("", std::getenv("LIBGL_ALWAYS_SOFTWARE"), std::getenv("GALLIUM_DRIVER"));
#else
    return {};
#endif
}

bool HasGpu(const Findings& found) {
    if (!found.looked) return true;
    // Tested before the devices, because a pinned software rasteriser draws even where a real GPU
    // is present.
    if (!found.softwareGl.empty()) return false;
    if (found.vendorDevice) return true;
    return std::any_of(found.renderDrivers.begin(), found.renderDrivers.end(),
                       [](const std::string& d) { return !DrawsNothing(d); });
}

}  // namespace Engine::GraphicsDevice
