// Push inbox lines.
#include "fuzz/FuzzCommon.h"
#include "services/local/LocalMessaging.h"

// Parses arbitrary bytes as JSON and passes whatever parses to LocalMessaging::ParseMessage,
// ignoring the message it returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    auto json = Engine::ParseJson(Fuzz::Text(data, size));
    if (json) (void)Vintrel::LocalMessaging::ParseMessage(*json);
    return 0;
}
