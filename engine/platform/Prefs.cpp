/*
 * Keeps the preferences as one JSON object in memory, read from disk on the first access and
 * written back whole after each change. Everything goes through store(), which fills the cache
 * when it is empty, so Reload only has to clear it.
 */
#include "engine/platform/Prefs.h"

#include <fstream>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"

namespace Engine::Prefs {
namespace {
std::optional<Json>& cache() {
    static std::optional<Json> c;
    return c;
}

std::string FilePath() { return DataFolder::PersistentDataPath() + "/prefs.json"; }

Json& store() {
    if (!cache()) {
        Json j = Json::object();
        std::ifstream in(FilePath());
        if (in) {
            try {
                in >> j;
                // Valid JSON of another kind, such as an array, is dropped too, since the setters
                // need an object to write by key.
                if (!j.is_object()) j = Json::object();
            } catch (const std::exception& e) {
                Console::Warning("prefs.json unreadable, starting empty: " + std::string(e.what()));
                j = Json::object();
            }
        }
        cache() = std::move(j);
    }
    return *cache();
}

void Save() {
    // A failed save is only logged: the new value stays in memory and goes out with the next save
    // that works.
    if (!SafeFile::WriteAtomically(FilePath(), store().dump(2))) Console::Error("could not save " + FilePath());
}
}  // namespace

bool HasKey(const std::string& key) { return store().contains(key); }

int GetInt(const std::string& key, int fallback) {
    auto it = store().find(key);
    // The stored type decides: 2.5 under this key yields the fallback here, while GetFloat accepts
    // both 2.5 and 2.
    return it != store().end() && it->is_number_integer() ? it->get<int>() : fallback;
}
float GetFloat(const std::string& key, float fallback) {
    auto it = store().find(key);
    return it != store().end() && it->is_number() ? it->get<float>() : fallback;
}
std::string GetString(const std::string& key, const std::string& fallback) {
    auto it = store().find(key);
    return it != store().end() && it->is_string() ? it->get<std::string>() : fallback;
}
void SetInt(const std::string& key, int value) {
    store()[key] = value;
    Save();
}
void SetFloat(const std::string& key, float value) {
    store()[key] = value;
    Save();
}
void SetString(const std::string& key, const std::string& value) {
    store()[key] = value;
    Save();
}
void DeleteKey(const std::string& key) {
    store().erase(key);
    Save();
}
void DeleteAll() {
    store() = Json::object();
    Save();
}
void Reload() { cache().reset(); }

}  // namespace Engine::Prefs
