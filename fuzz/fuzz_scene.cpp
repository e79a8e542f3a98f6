// Scene files as far as physics goes: every body, shape and joint built in a Box2D world.
#include "engine/physics/Box2DScene.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    auto json = Engine::ParseJson(Fuzz::Text(data, size));
    if (!json || !json->is_object()) return 0;
    if (auto scene = Engine::Box2DScene::FromFile(*json)) scene->Step(1.0f / 50.0f);
    return 0;
}
