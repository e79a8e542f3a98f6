#pragma once
/// The run trace: JSON lines, one per notable event, each {"t": game time, "rt": real time,
/// "type": ..., fields...}. Written to the --trace file and, for tests, kept in memory on request.
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Engine::Trace {

/// Starts writing to `path` (truncates). Returns false when the file cannot be opened.
bool Open(const std::string& path);
void Close();
/// Keeps every record in memory too (tests read them with Records()).
void SetCapture(bool capture);
const std::vector<Json>& Records();
void ClearRecords();
bool Active();
/// A write to the trace file failed (a full disk, say); the file was closed then.
bool Failed();

/// Writes one record. `fields` must be an object; its keys follow "t", "rt" and "type".
void Write(const std::string& type, const Json& fields = Json::object());

}  // namespace Engine::Trace
