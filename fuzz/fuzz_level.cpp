// Level files: read, checked, and (when the checks pass) described as a scene.
#include "engine/core/Fields.h"
#include "fuzz/FuzzCommon.h"
#include "gameplay/levels/LevelBuilder.h"
#include "gameplay/levels/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    auto json = Engine::ParseJson(Fuzz::Text(data, size));
    if (!json || !json->is_object()) return 0;
    Vintrel::LevelFile level;
    try {
        Engine::FromJsonInPlace(*json, level);
    } catch (const std::exception&) {
        return 0;
    }
    if (!level.Problems().empty()) return 0;
    (void)Vintrel::LevelBuilder::Describe(level).dump();
    return 0;
}
