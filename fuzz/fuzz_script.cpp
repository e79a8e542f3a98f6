// Scripted input files (--script).
#include "engine/platform/Script.h"
#include "fuzz/FuzzCommon.h"

// Runs arbitrary bytes through ParseScript as script text, ignoring both result and error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    std::string error;
    (void)Engine::ParseScript(Fuzz::Text(data, size), &error);
    return 0;
}
