#include "engine/assets/Assets.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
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
// Parsed files and found paths, kept until the roots change or ClearCache: a level opened
// again, a template placed a hundred times and a table read by every screen are read and parsed
// once.
std::map<std::string, std::shared_ptr<const Json>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const Json>, std::less<>> c;
    return c;
}
std::unordered_map<std::string, std::string>& foundPaths() {
    static std::unordered_map<std::string, std::string> f;
    return f;
}
// The two tables change on a look-up; a service's worker thread may look a file up too.
std::mutex& kept() {
    static std::mutex m;
    return m;
}
std::atomic<uint64_t> generation{1};
void Forget() {
    std::lock_guard lock(kept());
    cache().clear();
    foundPaths().clear();
    ++generation;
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
std::string Probe(const std::string& relative) {
    std::error_code ec;
    for (const std::vector<std::string>* roots : {&std::as_const(extraRoots()), &BuiltInRoots()})
        for (const auto& root : *roots) {
            std::string full = root + "/" + relative;
            if (std::filesystem::is_regular_file(full, ec)) return full;
        }
    return "";
}
}  // namespace

std::string Path(const std::string& relative) {
    // Outside text never walks out of the data folders.
    if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string::npos) return "";
    {
        std::lock_guard lock(kept());
        if (auto it = foundPaths().find(relative); it != foundPaths().end()) return it->second;
    }
    // Only files found are kept: one written later (a test's fixture) is still seen.
    std::string full = Probe(relative);
    if (!full.empty()) {
        std::lock_guard lock(kept());
        foundPaths().emplace(relative, full);
    }
    return full;
}

bool Exists(const std::string& relative) { return !Path(relative).empty(); }

std::optional<std::string> ReadText(const std::string& relative) {
    std::string full = Path(relative);
    if (full.empty()) return std::nullopt;
    std::string text;
    if (!SafeFile::ReadAll(full, text, nullptr, MaxFileBytes)) return std::nullopt;
    return text;
}

std::shared_ptr<const Json> Shared(std::string_view relative) {
    {
        std::lock_guard lock(kept());
        if (auto it = cache().find(relative); it != cache().end()) return it->second;
    }
    std::string name(relative);
    auto text = ReadText(name);
    if (!text) {
        Console::Error("data file not found: " + name);
        return nullptr;
    }
    try {
        auto j = std::make_shared<const Json>(ParseJsonOrThrow(*text, {.maxBytes = MaxFileBytes}));
        std::lock_guard lock(kept());
        // Another thread may have read it meanwhile: everyone shares the first one kept.
        return cache().emplace(std::move(name), j).first->second;
    } catch (const std::exception& e) {
        Console::Error("data file " + name + " is not valid JSON: " + e.what());
        return nullptr;
    }
}

std::optional<Json> LoadJson(const std::string& relative) {
    std::shared_ptr<const Json> j = Shared(relative);
    if (!j) return std::nullopt;
    return *j;
}

void AddRoot(const std::string& folder) {
    extraRoots().insert(extraRoots().begin(), folder);
    Forget();
}
void ResetRoots() {
    extraRoots().clear();
    Forget();
}
void ClearCache() { Forget(); }
uint64_t KeptGeneration() { return generation.load(); }

}  // namespace Engine::Assets

namespace Engine {
std::shared_ptr<const Json> SharedDataAssetJson(const std::string& path) {
    auto j = Assets::Shared(path);
    if (!j) throw std::runtime_error("data asset " + path + " is missing or malformed");
    return j;
}
Json LoadDataAssetJson(const std::string& path) { return *SharedDataAssetJson(path); }
}  // namespace Engine
