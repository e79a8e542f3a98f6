/*
 * Turns records into files and back through three layers: JSON text, the NrbfString wrapping and
 * the file itself. SaveJson applies them in one direction and ReadJson undoes them in the other,
 * stopping at the first layer that fails. KeepAside moves a file to a numbered backup name, and
 * the Report functions write the log lines used by the LoadData template.
 */
#include "core/SaveSystem.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/Logger.h"
#include "core/NrbfString.h"
#include "engine/core/JsonReader.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"

namespace Vintrel {
namespace {

// A player's record is a few kilobytes; a much larger file is not one of ours.
constexpr size_t MaxFileBytes = size_t{4} << 20;

}  // namespace

bool SaveSystem::CheckIfDataExist(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing. A directory at this
    // path also gives false.
    return std::filesystem::is_regular_file(path, ec);
}

std::string SaveSystem::FolderPath(const std::string& path) { return Engine::DataFolder::PersistentDataPath() + path; }

std::string SaveSystem::FilePath(const std::string& path, const std::string& fileName) {
    return FolderPath(path) + "/" + fileName;
}

bool SaveSystem::SaveJson(const std::string& path, const std::string& fileName, const Engine::Json& json) {
    std::string error;
    bool saved = false;
    // Dumping, encoding and writing all sit inside the try, so an exception from one of them
    // becomes a logged failure and a false result.
    try {
        // Compact, UTF-8 as is (no \u escapes), so the length prefix counts UTF-8 bytes; broken
        // UTF-8 in a string is replaced rather than refused.
        std::string text = json.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
        saved = Engine::SafeFile::WriteAtomically(FilePath(path, fileName), NrbfString::Encode(text), &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!saved) {
        Logger::LogError("File " + fileName + " Save failed at " + path + " reason " + error);
        return false;
    }
    Logger::LogInfo("File " + fileName + " Saved at " + path);
    return true;
}

// Missing is kept apart from Failed so that LoadData can pass on a reason only when a file was
// there. `json` is assigned only after every step has succeeded.
SaveSystem::ReadResult SaveSystem::ReadJson(const std::string& fullPath, Engine::Json& json, std::string& error) {
    if (!CheckIfDataExist(fullPath)) return ReadResult::Missing;
    std::string bytes;
    // The size limit is given to the read itself, and again to the parser for the decoded text.
    if (!Engine::SafeFile::ReadAll(fullPath, bytes, &error, MaxFileBytes)) return ReadResult::Failed;
    std::optional<std::string> text = NrbfString::Decode(bytes, error);
    if (!text) return ReadResult::Failed;
    std::optional<Engine::Json> parsed = Engine::ParseJson(*text, &error, {.maxBytes = MaxFileBytes});
    if (!parsed) return ReadResult::Failed;
    json = std::move(*parsed);
    return ReadResult::Read;
}

bool SaveSystem::KeepAside(const std::string& path, const std::string& fileName) {
    std::string from = FilePath(path, fileName);
    const std::string kept = from + ".unreadable";
    // Slot 0 is the plain ".unreadable" name and slot n adds a number. With MaxKeptCopies at 5 the
    // slots run from 0 to 4, the last being ".unreadable.4".
    auto slot = [&](int n) { return n == 0 ? kept : kept + "." + std::to_string(n); };
    std::error_code ec;
    // Checked before the copies are touched, so a call without a file does not shift them or drop
    // the oldest.
    if (!std::filesystem::exists(from, ec)) {
        Logger::LogWarning("File " + fileName + " could not be kept aside at " + path + " reason it is missing");
        return false;
    }
    std::filesystem::remove(slot(MaxKeptCopies - 1), ec);
    // Runs from the highest slot down: 3 moves to 4, then 2 to 3, 1 to 2 and 0 to 1. Going upwards
    // would move a copy onto one that had not yet been shifted.
    for (int n = MaxKeptCopies - 2; n >= 0; --n) {
        // An empty slot is a gap in the numbering and has nothing to move.
        if (!std::filesystem::exists(slot(n), ec)) continue;
        std::filesystem::rename(slot(n), slot(n + 1), ec);
        if (ec) {
            Logger::LogWarning("File " + fileName + " could not be kept aside at " + path + " reason " + ec.message());
            return false;  // the new copy must not replace a kept one
        }
    }
    // The loop has moved slot 0 up by now, so the plain name is free for the new copy.
    std::filesystem::rename(from, kept, ec);
    if (ec) {
        Logger::LogWarning("File " + fileName + " could not be kept aside at " + path + " reason " + ec.message());
        return false;
    }
    Logger::LogWarning("File " + fileName + " kept aside as " + fileName + ".unreadable at " + path);
    return true;
}

void SaveSystem::ReportLoading(const std::string& fileName, const std::string& fullPath) {
    Logger::Log("Loading " + fileName + " File from " + fullPath);
}

void SaveSystem::ReportLoaded(const std::string& fileName, const std::string& path) {
    Logger::LogInfo("File " + fileName + " Loaded from " + path);
}

// `error` is null when there is no reason to give: the file was missing or the caller passed no
// instance.
void SaveSystem::ReportFailed(const std::string& fileName, const std::string& path, const std::string* error) {
    std::string line = "File " + fileName + " Loaded Failed from " + path;
    if (error) line += " reason " + *error;
    Logger::Log(line);
}

}  // namespace Vintrel
