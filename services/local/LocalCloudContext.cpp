/*
 * Places service files in the persistent data folder, appends JSON records to them, opening the
 * file anew for each one, and writes the services' shared trace rows.
 */
#include "services/local/LocalCloudContext.h"

#include <filesystem>
#include <fstream>

#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"

namespace Vintrel {

std::string LocalCloudContext::PathOf(const std::string& fileName) {
    return Engine::DataFolder::PersistentDataPath() + "/" + fileName;
}

void LocalCloudContext::AppendLine(const std::string& fileName, const Engine::Json& record) {
    std::string path = PathOf(fileName);
    std::error_code ec;
    // The error code is not looked at: a missing folder shows when the open below fails, and the
    // record is then dropped with a warning.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) {
        Engine::Console::Warning("cannot write " + path);
        return;
    }
    out << record.dump() << '\n';
}

void LocalCloudContext::Trace(const char* service, const char* event, Engine::Json fields) {
    if (!Engine::Trace::Active()) return;
    Engine::Json row = Engine::Json::object();
    row["service"] = service;
    row["event"] = event;
    // Copied last, so a field named service or event would replace the fixed one.
    for (auto& [k, v] : fields.items()) row[k] = v;
    Engine::Trace::Write("cloud", row);
}

}  // namespace Vintrel
