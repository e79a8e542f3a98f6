#pragma once
/// Whole-file writes that never leave a torn or empty file behind: the bytes go to a temporary
/// file in the same folder, are flushed to disk, then renamed over the target.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::SafeFile {

/// Returns false (and leaves any old file untouched) when anything fails. Creates missing folders.
bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
/// Larger than any file the game reads; each reader passes the limit that fits its kind.
inline constexpr size_t DefaultMaxReadBytes = size_t{64} << 20;

/// Reads a whole file; false when it cannot be opened or read, is not a regular file, or holds
/// more than `maxBytes` (checked while reading, so endless devices stop too).
bool ReadAll(const std::string& path, std::string& out, std::string* error = nullptr,
             size_t maxBytes = DefaultMaxReadBytes);

}  // namespace Engine::SafeFile
