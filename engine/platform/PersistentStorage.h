#pragma once
/// Where the data folder's files really live. On a desktop a renamed file is already on disk; in
/// a browser the folder is a copy in memory that must be written back to the page's persistent
/// storage after every save.
namespace Engine::PersistentStorage {

/// Called after a file in the data folder was replaced.
void Committed();

}  // namespace Engine::PersistentStorage
