/*
 * Keeps one folder path for the whole process, taken from the environment on first use unless Set
 * came earlier.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Engine::DataFolder {
namespace {
std::string& folder() {
    static std::string f;
    return f;
}

// Stops at one character, so "/" stays the root while "/data//" becomes "/data".
std::string Normalise(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

std::string DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Cragline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/Cragline";
    return "./CraglineData";
}
}  // namespace

const std::string& PersistentDataPath() {
    if (folder().empty()) Set(DefaultFolder());
    return folder();
}

void Set(const std::string& path) {
    folder() = Normalise(path);
    std::error_code ec;
    // Creation errors land in ec instead of being thrown, and the path stays set either way.
    std::filesystem::create_directories(folder(), ec);
}

}  // namespace Engine::DataFolder
