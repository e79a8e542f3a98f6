#include "engine/core/Object.h"

#include <cassert>
#include <cstdlib>
#include <new>

#include "engine/core/Changes.h"

namespace Engine {
namespace ObjectSlots {
constinit Table table;
}  // namespace ObjectSlots

namespace {

using ObjectSlots::Slot;
using ObjectSlots::table;

void Grow() {
    uint32_t capacity = table.capacity ? table.capacity * 2 : 256;
    auto* slots = static_cast<Slot*>(std::realloc(table.slots, capacity * sizeof(Slot)));
    if (!slots) throw std::bad_alloc();
    for (uint32_t i = table.capacity; i < capacity; ++i) new (&slots[i]) Slot{};
    table.slots = slots;
    table.capacity = capacity;
}

}  // namespace

Object::Object() {
    if (table.size == 0) {  // slot 0 is "none"
        Grow();
        table.size = 1;
    }
    uint32_t index;
    if (table.firstFree != 0) {  // the last freed slot first
        index = table.firstFree;
        table.firstFree = table.slots[index].nextFree;
    } else {
        if (table.size == table.capacity) Grow();
        index = table.size++;
    }
    Slot& s = table.slots[index];
    s.object = this;
    s.nextFree = 0;
    id = {index, s.generation};
}

Object::~Object() {
    assert(id.index < table.size && table.slots[id.index].object == this);
    Slot& s = table.slots[id.index];
    s.object = nullptr;
    ++s.generation;
    s.nextFree = table.firstFree;
    table.firstFree = id.index;
    ++table.freed;
}

uint64_t ObjectsFreed() { return table.freed; }

}  // namespace Engine
