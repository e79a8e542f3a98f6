#include "engine/assets/Assets.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include <SDL_filesystem.h>

#include "engine/core/JsonReader.h"
#include "engine/platform/Console.h"
#include "engine/platform/SafeFile.h"

namespace Engine::Assets {
namespace {
std::vector<std::string>& extraRoots() {
    static std::vector<std::string> r;
    return r;
}
std::map<std::string, Json>& cache() {
    static std::map<std::string, Json> c;
    return c;
}
// Found from the executable, so a build tree, an unpacked folder and an installed prefix all
// work wherever they are: <exe dir>/data (the build lays its data out there), then
// <exe dir>/../share/cragline (the installed layout).
const std::vector<std::string>& BuiltInRoots() {
    static const std::vector<std::string> roots = [] {
        std::string base;
        if (char* p = SDL_GetBasePath()) {
            base = p;
            SDL_free(p);
        }
        if (base.empty()) base = "./";
        if (base.back() != '/') base += '/';
        return std::vector<std::string>{base + "data", base + "../share/cragline"};
    }();
    return roots;
}
std::vector<std::string> Roots() {
    std::vector<std::string> roots = extraRoots();
    roots.insert(roots.end(), BuiltInRoots().begin(), BuiltInRoots().end());
    return roots;
}
}  // namespace

std::string Path(const std::string& relative) {
    // Outside text never walks out of the data folders.
    if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string::npos) return "";
    std::error_code ec;
    for (const auto& root : Roots()) {
        std::string full = root + "/" + relative;
        if (std::filesystem::is_regular_file(full, ec)) return full;
    }
    return "";
}

bool Exists(const std::string& relative) { return !Path(relative).empty(); }

std::optional<std::string> ReadText(const std::string& relative) {
    std::string full = Path(relative);
    if (full.empty()) return std::nullopt;
    std::string text;
    if (!SafeFile::ReadAll(full, text, nullptr, MaxFileBytes)) return std::nullopt;
    return text;
}

std::optional<Json> LoadJson(const std::string& relative) {
    if (auto it = cache().find(relative); it != cache().end()) return it->second;
    auto text = ReadText(relative);
    if (!text) {
        Console::Error("data file not found: " + relative);
        return std::nullopt;
    }
    try {
        Json j = ParseJsonOrThrow(*text, {.maxBytes = MaxFileBytes});
        cache()[relative] = j;
        return j;
    } catch (const std::exception& e) {
        Console::Error("data file " + relative + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

void AddRoot(const std::string& folder) {
    extraRoots().insert(extraRoots().begin(), folder);
    cache().clear();
}
void ResetRoots() {
    extraRoots().clear();
    cache().clear();
}
void ClearCache() { cache().clear(); }

}  // namespace Engine::Assets

namespace Engine {
Json LoadDataAssetJson(const std::string& path) {
    auto j = Assets::LoadJson(path);
    if (!j) throw std::runtime_error("data asset " + path + " is missing or malformed");
    return *j;
}
}  // namespace Engine
