/*
 * Translates between layer names, indices and mask bits, using Physics for the names, and reads
 * masks from several JSON forms.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/Physics.h"

namespace Engine {

int LayerMask::NameToLayer(std::string_view name) { return Physics::LayerByName(std::string(name)); }

std::string LayerMask::LayerToName(int layer) { return Physics::LayerName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned bits = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) bits |= 1u << layer;
    return static_cast<int>(bits);
}

// Other kinds of JSON leave the value unchanged.
void LayerMask::Fields(FieldVisitor& f) {
    Json& j = f.Data();
    if (!f.Reading()) {
        j = value;
        return;
    }
    if (j.is_number_integer()) {
        value = DecodeNumber<int>(j);
    } else if (j.is_array()) {
        unsigned bits = 0;
        for (const auto& n : j) {
            // Numbers inside a list are layer indices, not bits: [0, 3] gives 1 | 8 = 9, the same
            // mask as the plain number 9. Indices outside 0 to 31 are skipped.
            int layer = n.is_number_integer() ? n.get<int>() : NameToLayer(n.get<std::string>());
            if (layer >= 0 && layer < 32) bits |= 1u << layer;
        }
        value = static_cast<int>(bits);
    } else if (j.is_object()) {
        f("value", value);
    }
}

}  // namespace Engine
