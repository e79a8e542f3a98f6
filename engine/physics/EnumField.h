#pragma once
// Enum fields written by name ("Static") and read from a name or a number, so scene files stay
// readable. Private to engine/physics.
#include <array>
#include <string>

#include "engine/core/Fields.h"
#include "engine/platform/Console.h"

namespace Engine::PhysicsInternal {

template <class E, size_t N>
void EnumField(FieldVisitor& f, const char* name, E& value, const std::array<const char*, N>& names) {
    Json& j = f.Data();
    int index = static_cast<int>(value);
    if (!f.Reading()) {
        j[name] = index >= 0 && index < static_cast<int>(N) ? Json(names[static_cast<size_t>(index)]) : Json(index);
        return;
    }
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it == j.end()) return;
    if (!it->is_string()) {
        value = static_cast<E>(it->template get<int>());
        return;
    }
    std::string text = it->template get<std::string>();
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            value = static_cast<E>(i);
            return;
        }
    Console::Warning(std::string("unknown value \"") + text + "\" for " + name);
}

}  // namespace Engine::PhysicsInternal
