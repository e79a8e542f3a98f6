#pragma once
/// The one place that finds and reads files from data/. The folders are found next to the
/// executable: "data/" beside it (a build tree, where the generated files sit with links to the
/// sources), then "../share/cragline/" (an installed prefix).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace Engine::Assets {

/// Longest data file read (scenes, tables, levels); the shipped ones are a few hundred kilobytes.
inline constexpr size_t MaxFileBytes = size_t{16} << 20;

/// Full path of a data file such as "scenes/Splash.json", or "" when none exists.
std::string Path(const std::string& relative);
bool Exists(const std::string& relative);
std::optional<std::string> ReadText(const std::string& relative);
/// The parsed file, read once and kept (until ClearCache or a change of roots); callers share it
/// rather than copy it. Logs and returns null when missing, malformed, too large or nested too deep.
std::shared_ptr<const Json> Shared(std::string_view relative);
/// A copy of Shared's value, for callers that change it.
std::optional<Json> LoadJson(const std::string& relative);
/// Adds a folder searched before the built-in ones (tests use it for fixtures). Like ResetRoots
/// and ClearCache, it drops the kept files and found paths.
void AddRoot(const std::string& folder);
void ResetRoots();
void ClearCache();
/// Moves whenever the kept files and found paths are dropped (ClearCache, AddRoot, ResetRoots):
/// a cache built from data files is right while it stays the same.
uint64_t KeptGeneration();

}  // namespace Engine::Assets
