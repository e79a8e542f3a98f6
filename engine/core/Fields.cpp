#include "engine/core/Fields.h"

#include <stdexcept>

namespace Engine {

Color FieldVisitor::DecodeColor(const Json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) throw std::runtime_error("bad colour: " + s);
        if (s[0] != '#') throw std::runtime_error("bad colour: " + s);
        auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(),
            j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}

}  // namespace Engine
