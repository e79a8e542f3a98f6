#pragma once
/// Records to files and back. A file holds the record's compact JSON as the root string of an
/// MS-NRBF stream (see NrbfString). Files live at persistent data folder + path + "/" + fileName,
/// joined as plain text (the folder has no trailing separator and `path` starts with "/").
///
/// Nothing here throws to the caller: saves report failure by returning false and logging an
/// error, loads by their failure callbacks and the log.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

class SaveSystem {
public:
    /// Whether a file exists at the full path `path`.
    static bool CheckIfDataExist(const std::string& path);

    /// Writes `data` whole. The bytes go to a temporary file that replaces the old one only once
    /// complete, so a crash or a full disk never leaves a torn file. Missing folders are created.
    template <class T>
    static bool SaveData(const std::string& path, const std::string& fileName, const T& data) {
        return SaveJson(path, fileName, Engine::ToJson(data));
    }

    /// Overwrites `*instance` from the file (absent keys keep their values) and calls exactly one
    /// of OnDataLoaded and OnDataLoadFailed; either may be empty. The callbacks run before the
    /// closing log line. When the file exists but cannot be read, `OnDataLoadError` (if given) is
    /// called with the reason just before OnDataLoadFailed; a missing file or a null `instance`
    /// does not call it. A failed read leaves `*instance` untouched.
    template <class T>
    static void LoadData(T* instance, const std::string& path, const std::string& fileName,
                         std::function<void(T&)> OnDataLoaded, std::function<void()> OnDataLoadFailed,
                         std::function<void(const std::string& reason)> OnDataLoadError = nullptr);

    /// Copies kept of unreadable files, per file name.
    static constexpr int MaxKeptCopies = 5;

    /// Moves an unreadable file out of the way before a new one is written: renames it to
    /// fileName + ".unreadable" in the same folder. Copies kept earlier move up one number first
    /// (".unreadable" to ".unreadable.1" and so on), so none is overwritten; beyond MaxKeptCopies
    /// the oldest is removed. False when it fails.
    static bool KeepAside(const std::string& path, const std::string& fileName);

    /// persistent data folder + path
    static std::string FolderPath(const std::string& path);
    /// persistent data folder + path + "/" + fileName
    static std::string FilePath(const std::string& path, const std::string& fileName);

    /// The untyped halves of SaveData and LoadData.
    static bool SaveJson(const std::string& path, const std::string& fileName, const Engine::Json& json);
    enum class ReadResult { Missing, Failed, Read };
    static ReadResult ReadJson(const std::string& fullPath, Engine::Json& json, std::string& error);

private:
    static void ReportLoading(const std::string& fileName, const std::string& fullPath);
    static void ReportLoaded(const std::string& fileName, const std::string& path);
    static void ReportFailed(const std::string& fileName, const std::string& path, const std::string* error);
};

template <class T>
void SaveSystem::LoadData(T* instance, const std::string& path, const std::string& fileName,
                          std::function<void(T&)> OnDataLoaded, std::function<void()> OnDataLoadFailed,
                          std::function<void(const std::string& reason)> OnDataLoadError) {
    ReportLoading(fileName, FilePath(path, fileName));
    Engine::Json json;
    std::string error;
    ReadResult read = ReadJson(FilePath(path, fileName), json, error);
    if (read == ReadResult::Read && instance) {
        // Staged on a copy: a value of the wrong type halfway through must not leave a half-read record.
        try {
            T staged = *instance;
            Engine::FromJsonInPlace(json, staged);
            *instance = std::move(staged);
        } catch (const std::exception& e) {
            read = ReadResult::Failed;
            error = std::string("JSON does not fit the record: ") + e.what();
        }
    }
    if (read == ReadResult::Failed) {
        if (OnDataLoadError) OnDataLoadError(error);
        if (OnDataLoadFailed) OnDataLoadFailed();
        ReportFailed(fileName, path, &error);
        return;
    }
    if (read == ReadResult::Missing || !instance) {
        if (OnDataLoadFailed) OnDataLoadFailed();
        ReportFailed(fileName, path, nullptr);
        return;
    }
    if (OnDataLoaded) OnDataLoaded(*instance);
    ReportLoaded(fileName, path);
}

}  // namespace Vintrel
