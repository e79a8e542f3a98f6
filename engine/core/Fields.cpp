#include "engine/core/Fields.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace Engine {

const Json* FieldVisitor::Member(const char* name) const {
    if (!json.is_object()) return nullptr;
    // Every registered field asks for its key: the name's length once, then a cheap length test
    // per member before any compare (most of a component's fields are absent from its entry).
    const size_t length = std::strlen(name);
    for (const auto& [key, value] : json.get_ref<const Json::object_t&>())
        if (key.size() == length && key[0] == name[0] && std::memcmp(key.data(), name, length) == 0) return &value;
    return nullptr;
}

Color FieldVisitor::DecodeColor(const Json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) throw FieldError("bad colour: " + s);
        if (s[0] != '#') throw FieldError("bad colour: " + s);
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) throw FieldError("bad colour: " + s);
        auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (!j.is_array()) throw FieldError("expected a colour, got " + std::string(j.type_name()));
    return {DecodeNumber<float>(j.at(0)), DecodeNumber<float>(j.at(1)), DecodeNumber<float>(j.at(2)),
            j.size() > 3 ? DecodeNumber<float>(j.at(3)) : 1.0f};
}

}  // namespace Engine
