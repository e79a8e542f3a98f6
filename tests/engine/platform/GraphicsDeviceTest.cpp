/*
 * Covers the path from hardware to render backend in its three stages. GraphicsDevice::Look reads
 * a device tree under a given root into Findings, HasGpu turns those into a yes or no, and
 * Renderer::ChooseBackend weighs them against headless mode and an override string. The first
 * tests build a fake tree in a temporary folder, so the machine's own hardware plays no part; the
 * last two pass Findings in directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fake /dev and /sys: each render node links to its kernel driver's folder, as on Linux.
void AddRenderNode(const TestSupport::TempDir& root, const std::string& node, const std::string& driver) {
    TestSupport::WriteFile(root.File("dev/dri/" + node), "");
    fs::create_directories(root.File("sys/bus/pci/drivers/" + driver));
    fs::create_directories(root.File("sys/class/drm/" + node + "/device"));
    // A relative target is resolved from the folder holding the link. Four levels up from
    // sys/class/drm/renderD128/device is sys, so the link stays inside the temporary root.
    fs::create_symlink("../../../../bus/pci/drivers/" + driver, root.File("sys/class/drm/" + node + "/device/driver"));
}

TEST(GraphicsDeviceTest, ReadsTheDriversOfRenderNodesOnly) {
    TestSupport::TempDir root;
    AddRenderNode(root, "renderD129", "i915");
    AddRenderNode(root, "renderD128", "amdgpu");
    TestSupport::WriteFile(root.File("dev/dri/card0"), "");  // a display node, not a GPU by itself
    auto found = GraphicsDevice::Look(root.Path(), nullptr, nullptr);
    EXPECT_TRUE(found.looked);
    // A folder may list its entries in any order, so this relies on Look returning a fixed one.
    // Node number and driver name sort the same way here.
    EXPECT_EQ(found.renderDrivers, (std::vector<std::string>{"amdgpu", "i915"}));
    EXPECT_FALSE(found.vendorDevice);
    EXPECT_TRUE(found.softwareGl.empty());
    EXPECT_TRUE(GraphicsDevice::HasGpu(found));
}

TEST(GraphicsDeviceTest, NoDriFolderMeansNoGpu) {
    TestSupport::TempDir root;
    auto found = GraphicsDevice::Look(root.Path(), nullptr, nullptr);
    // A search that found nothing differs from default Findings, where no search took place and a
    // GPU is assumed.
    EXPECT_TRUE(found.looked);
    EXPECT_TRUE(found.renderDrivers.empty());
    EXPECT_FALSE(GraphicsDevice::HasGpu(found));
}

TEST(GraphicsDeviceTest, NodeWithoutDriverLinkStillCounts) {
    TestSupport::TempDir root;
    TestSupport::WriteFile(root.File("dev/dri/renderD128"), "");
    auto found = GraphicsDevice::Look(root.Path(), nullptr, nullptr);
    // A node whose driver can't be read is kept under a placeholder name, so it still counts as a
    // GPU.
    EXPECT_EQ(found.renderDrivers, (std::vector<std::string>{"unknown"}));
    EXPECT_TRUE(GraphicsDevice::HasGpu(found));
}

TEST(GraphicsDeviceTest, VendorDeviceFileAndMesaVariables) {
    TestSupport::TempDir root;
    TestSupport::WriteFile(root.File("dev/nvidia0"), "");
    auto found = GraphicsDevice::Look(root.Path(), nullptr, nullptr);
    EXPECT_TRUE(found.vendorDevice);
    EXPECT_TRUE(GraphicsDevice::HasGpu(found));
    // The second argument is a switch: 1 asks for software rendering, reported as llvmpipe, and 0
    // does not. The third names a driver and matters only if it is a software one, so softpipe is
    // kept and iris dropped.
    EXPECT_EQ(GraphicsDevice::Look(root.Path(), "1", nullptr).softwareGl, "llvmpipe");
    EXPECT_EQ(GraphicsDevice::Look(root.Path(), "0", nullptr).softwareGl, "");
    EXPECT_EQ(GraphicsDevice::Look(root.Path(), nullptr, "softpipe").softwareGl, "softpipe");
    EXPECT_EQ(GraphicsDevice::Look(root.Path(), nullptr, "iris").softwareGl, "");
}

struct DeviceCase {
    const char* name;
    GraphicsDevice::Findings found;
    bool gpu;
};

TEST(GraphicsDeviceTest, WhatCountsAsAGpu) {
    // After a search, vgem or vkms alone does not count, but neither spoils a real driver beside
    // it. A software GL name outweighs the hardware found.
    const DeviceCase cases[] = {
        {"platform without a look (phone, browser)", {}, true},
        {"nothing found", {true, {}, false, ""}, false},
        {"intel render node", {true, {"i915"}, false, ""}, true},
        {"virtual GPU", {true, {"virtio_gpu"}, false, ""}, true},
        {"memory-sharing node only", {true, {"vgem"}, false, ""}, false},
        {"virtual display only", {true, {"vkms"}, false, ""}, false},
        {"vgem beside a real GPU", {true, {"amdgpu", "vgem"}, false, ""}, true},
        {"NVIDIA device file", {true, {}, true, ""}, true},
        {"GPU but Mesa pinned to llvmpipe", {true, {"i915"}, false, "llvmpipe"}, false},
        {"GPU but SwiftShader asked", {true, {"i915"}, false, "swiftshader"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(GraphicsDevice::HasGpu(c.found), c.gpu) << c.name;
}

struct ChoiceCase {
    const char* name;
    bool headless;
    const char* variable;
    bool gpu;
    RenderBackend expected;
    bool warns;
};

TEST(GraphicsDeviceTest, RendererChoiceFollowsTheDeviceAndTheOverride) {
    const GraphicsDevice::Findings gpu{true, {"i915"}, false, ""};
    const GraphicsDevice::Findings none{true, {}, false, ""};
    // opengl and software win outright, and auto goes by the device even when headless. With no
    // variable or an unknown value, headless means software and a window goes by the device; only
    // the unknown value warns.
    const ChoiceCase cases[] = {
        {"window on a GPU", false, nullptr, true, RenderBackend::Auto, false},
        {"window without a GPU", false, nullptr, false, RenderBackend::Software, false},
        {"empty variable", false, "", false, RenderBackend::Software, false},
        {"forced OpenGL without a GPU", false, "opengl", false, RenderBackend::OpenGL, false},
        {"forced software on a GPU", false, "software", true, RenderBackend::Software, false},
        {"auto on a GPU", false, "auto", true, RenderBackend::Auto, false},
        {"auto without a GPU", false, "auto", false, RenderBackend::Software, false},
        {"bad value: decided by the device", false, "vulkan", true, RenderBackend::Auto, true},
        {"headless on a GPU", true, nullptr, true, RenderBackend::Software, false},
        {"headless forced OpenGL", true, "opengl", false, RenderBackend::OpenGL, false},
        {"headless auto on a GPU", true, "auto", true, RenderBackend::Auto, false},
        {"headless auto without a GPU", true, "auto", false, RenderBackend::Software, false},
        {"headless bad value", true, "gles", true, RenderBackend::Software, true},
    };
    for (const auto& c : cases) {
        // Fresh for each row, since text left from an earlier one would count as a warning.
        std::string warning;
        EXPECT_EQ(Renderer::ChooseBackend(c.headless, c.variable, c.gpu ? gpu : none, &warning), c.expected) << c.name;
        EXPECT_EQ(!warning.empty(), c.warns) << c.name;
    }
}

}  // namespace
