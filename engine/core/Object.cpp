#include "engine/core/Object.h"

#include "engine/core/Changes.h"

#include <cassert>
#include <vector>

namespace Engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// A slot map: freed slots bump their generation so stale ids never resolve.
struct Registry {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is "none"
    std::vector<uint32_t> free;
    uint64_t freed = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    id = {index, r.slots[index].generation};
}

Object::~Object() {
    Registry& r = registry();
    assert(id.index < r.slots.size() && r.slots[id.index].object == this);
    Slot& s = r.slots[id.index];
    s.object = nullptr;
    ++s.generation;
    r.free.push_back(id.index);
    ++r.freed;
}

uint64_t ObjectsFreed() { return registry().freed; }

Object* Object::Find(ObjectId id) {
    const Registry& r = registry();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace Engine
