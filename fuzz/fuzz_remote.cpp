// Remote values: the advert configuration and the pop-up message, as texts from the server.
#include "ads/AdsData.h"
#include "engine/ui/Text.h"
#include "fuzz/FuzzCommon.h"
#include "ui/PopUpData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    std::string text = Fuzz::Text(data, size);
    Vintrel::AdsData ads;
    if (ads.Overwrite(text) && !ads.OutOfBounds().empty()) __builtin_trap();  // accepted means in bounds
    if (auto message = Vintrel::PopUpData::Parse(text)) {
        std::string shown = Engine::TruncateText(message->message.value_or(""), 600);
        if (shown.size() > 600 * 4 + 3) __builtin_trap();
    }
    (void)Engine::TruncateText(text, size % 64);
    return 0;
}
