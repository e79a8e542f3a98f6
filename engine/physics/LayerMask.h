#pragma once
/// A set of physics layers as bits. Converts to and from int, so masks combine with | and pass
/// to the queries directly. In files a mask is a number, or a list of layer names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace Engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(value) >> layer) & 1u) != 0;
    }

    /// The layer index of a name, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    /// Bits of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    /// Written as a number; read from a number, a list of names or {"value": n}.
    void Fields(FieldVisitor& f);
};

}  // namespace Engine
