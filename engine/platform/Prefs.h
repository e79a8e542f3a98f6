#pragma once
/// Key-value preferences ("TennisTut", "rated", ...), kept in "prefs.json" in the data folder.
/// Every Set saves at once, so a value is never lost to a crash.
#include <string>

namespace Engine::Prefs {

bool HasKey(const std::string& key);
int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0);
std::string GetString(const std::string& key, const std::string& fallback = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
void DeleteAll();
/// Forgets the loaded values so the next call reads the file of the current data folder.
void Reload();

}  // namespace Engine::Prefs
