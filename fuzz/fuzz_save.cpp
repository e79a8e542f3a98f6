// The save and cloud records: the JSON inside a save file read into PlayerData and FirebaseData.
#include "core/FirebaseData.h"
#include "core/PlayerData.h"
#include "engine/core/Fields.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    auto json = Engine::ParseJson(Fuzz::Text(data, size));
    if (!json || !json->is_object()) return 0;
    try {
        Vintrel::PlayerData player;
        Engine::FromJsonInPlace(*json, player);
        (void)Engine::ToJson(player).dump();
        Vintrel::PlayerData::AddStars(player.StarsEarned, player.UnlockedLevels);
    } catch (const std::exception&) {
    }
    try {
        Vintrel::FirebaseData cloud;
        Engine::FromJsonInPlace(*json, cloud);
        (void)Engine::ToJson(cloud).dump();
    } catch (const std::exception&) {
    }
    return 0;
}
