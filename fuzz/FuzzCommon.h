#pragma once
// Shared by the fuzz targets: quiet console, a private data folder, the input as text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"

namespace Fuzz {

inline void Quiet() {
    static bool done = [] {
        Engine::Console::SetSink([](Engine::ConsoleLevel, const std::string&) {});
        Engine::DataFolder::Set("/tmp/cragline-fuzz");
        return true;
    }();
    (void)done;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace Fuzz
