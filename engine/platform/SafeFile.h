#pragma once
/// Whole-file writes that never leave a torn or empty file behind: the bytes go to a temporary
/// file in the same folder, are flushed to disk, then renamed over the target.
#include <string>
#include <string_view>

namespace Engine::SafeFile {

/// Returns false (and leaves any old file untouched) when anything fails. Creates missing folders.
bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
/// Reads a whole file; false when it cannot be opened or read.
bool ReadAll(const std::string& path, std::string& out, std::string* error = nullptr);

}  // namespace Engine::SafeFile
