/*
 * Keeps a registry of the live 2D renderers and decides the order they draw in. Constructing a
 * renderer appends it with the next creation index and destroying it removes it; Renderer walks
 * that list each frame and sorts the visible ones with DrawsBefore. The layer table turns saved
 * layer names into the numbers compared there.
 */
#include "engine/render/Renderer2D.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "engine/core/Transform.h"

namespace Engine {
namespace {
constexpr std::array<std::pair<const char*, int>, 8> layerTable{{
    {"Sky", -30},
    {"Background", -20},
    {"Scenery", -10},
    {"Default", 0},
    {"Props", 10},
    {"Player", 20},
    {"Foreground", 30},
    {"Effects", 40},
}};

// Never destroyed: components may outlive other statics at exit.
std::vector<Renderer2D*>& registry() {
    static auto* all = new std::vector<Renderer2D*>();
    return *all;
}
uint64_t nextCreationIndex = 0;
}  // namespace

// Leaves `value` untouched when the name is unknown, so a caller keeps its earlier layer.
bool SortingLayers::ValueOf(const std::string& name, int& value) {
    for (const auto& [n, v] : layerTable)
        if (name == n) {
            value = v;
            return true;
        }
    return false;
}

std::string SortingLayers::NameOf(int value) {
    for (const auto& [n, v] : layerTable)
        if (v == value) return n;
    return "";
}

Bounds Bounds::Enclosing(const std::vector<Vec2>& points) {
    if (points.empty()) return {};
    Vec2 lo = points.front(), hi = points.front();
    for (Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Centre, then full size: points (0,0) and (4,2) give centre (2,1) and size (4,2).
    return {(lo + hi) * 0.5f, hi - lo};
}

Renderer2D::Renderer2D() : creationIndex(nextCreationIndex++) { registry().push_back(this); }
// Erasing keeps the rest in creation order, which PrepareNewRenderers needs to find new renderers
// at the tail.
Renderer2D::~Renderer2D() { std::erase(registry(), this); }

const std::vector<Renderer2D*>& Renderer2D::All() { return registry(); }

Bounds Renderer2D::bounds() const { return {transform().position().xy(), {}}; }

void Renderer2D::Fields(FieldVisitor& f) {
    if (f.Reading()) {
        Json& j = f.Data();
        if (auto it = j.find("sortingLayer"); j.is_object() && it != j.end()) {
            if (it->is_string()) {
                if (!SortingLayers::ValueOf(it->get<std::string>(), sortingLayer))
                    throw std::runtime_error("unknown sorting layer " + it->get<std::string>());
            } else {
                sortingLayer = it->get<int>();
            }
        }
    } else {
        // Numbers without a name are saved as they are: -10 becomes "Scenery", 15 stays 15.
        std::string name = SortingLayers::NameOf(sortingLayer);
        if (name.empty())
            f.Data()["sortingLayer"] = sortingLayer;
        else
            f.Data()["sortingLayer"] = name;
    }
    f("sortingOrder", sortingOrder);
    f("color", color);
}

bool Renderer2D::DrawsBefore(const Renderer2D& a, const Renderer2D& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // Indices are unique, so ties never depend on the unstable std::sort.
    return a.creationIndex < b.creationIndex;
}

}  // namespace Engine
