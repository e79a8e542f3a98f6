/*
 * Each pair visits its members under the same two names, so the four types share one stored shape
 * and differ only in the value's type.
 */
#include "core/MyStringPairs.h"

namespace Vintrel {

void MyStringStringPair::Fields(Engine::FieldVisitor& f) {
    f("key", key);
    f("value", value);
}

void MyStringIntPair::Fields(Engine::FieldVisitor& f) {
    f("key", key);
    f("value", value);
}

void MyStringFloatPair::Fields(Engine::FieldVisitor& f) {
    f("key", key);
    f("value", value);
}

void MyStringBoolPair::Fields(Engine::FieldVisitor& f) {
    f("key", key);
    f("value", value);
}

}  // namespace Vintrel
