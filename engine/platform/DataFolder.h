#pragma once
/// The per-application persistent data folder (no trailing separator).
#include <string>

namespace Engine::DataFolder {

/// The folder: the one set with Set (from --data-dir), else $XDG_DATA_HOME/Cragline, else
/// ~/.local/share/Cragline. Created on first use.
const std::string& PersistentDataPath();
void Set(const std::string& path);

}  // namespace Engine::DataFolder
