#pragma once
/// Whether the machine has a graphics processor, looked up without loading any GL driver: asking
/// GL or EGL for its vendor loads the whole driver (Mesa's llvmpipe maps 63 MB and costs 150 ms
/// of start-up), which is exactly what a machine without a GPU should not pay for. On Linux the
/// kernel lists each GPU as a DRM render node with its driver's name; a vendor's own device file
/// counts too, and Mesa's variables can pin a software rasteriser.
#include <string>
#include <vector>

namespace Engine::GraphicsDevice {

struct Findings {
    /// False where this platform gives no way to look (phones, the browser): assume a GPU.
    bool looked = false;
    /// Kernel drivers behind the DRM render nodes ("i915", "amdgpu", "vgem").
    std::vector<std::string> renderDrivers;
    /// A vendor's device file without a DRM node (NVIDIA's /dev/nvidia0).
    bool vendorDevice = false;
    /// The software rasteriser Mesa is told to use (LIBGL_ALWAYS_SOFTWARE, GALLIUM_DRIVER), or "".
    std::string softwareGl;
};

/// Reads `root` + "/dev/dri", "/sys/class/drm" and "/dev/nvidia0" (root "" in the game; a
/// fake tree in tests) and the given Mesa variables.
Findings Look(const std::string& root, const char* alwaysSoftware, const char* galliumDriver);
/// The live machine: Look("", getenv(...)) where the platform allows it, else `looked` false.
Findings LookAtThisMachine();

/// Whether a real GPU would draw OpenGL: not when only a software GL (llvmpipe, softpipe,
/// SwiftShader) or none at all is there.
bool HasGpu(const Findings& found);

}  // namespace Engine::GraphicsDevice
