#pragma once
/// Key/value pairs as the cloud settings store them: arrays of {"key": ..., "value": ...}.
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct MyStringStringPair {
    std::string key;
    std::string value;
    void Fields(Engine::FieldVisitor& f);
};

struct MyStringIntPair {
    std::string key;
    int value = 0;
    void Fields(Engine::FieldVisitor& f);
};

struct MyStringFloatPair {
    std::string key;
    float value = 0;
    void Fields(Engine::FieldVisitor& f);
};

struct MyStringBoolPair {
    std::string key;
    bool value = false;
    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
