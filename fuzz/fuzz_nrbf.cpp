// The MS-NRBF reader of save files.
#include "core/NrbfString.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    std::string error;
    auto text = Vintrel::NrbfString::Decode(Fuzz::Text(data, size), error);
    if (text) {
        // What decodes must encode back to a stream that decodes to the same text.
        std::string again = Vintrel::NrbfString::Encode(*text);
        auto back = Vintrel::NrbfString::Decode(again, error);
        if (!back || *back != *text) __builtin_trap();
    }
    return 0;
}
