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

namespace {
// Size classes of 16 bytes up to 1 KiB; larger objects go to the heap as usual. Under the
// sanitizers every object is its own heap block, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
#else
constexpr bool Pooled = true;
#endif
constexpr std::size_t Granule = 16;
constexpr std::size_t Classes = 64;

struct FreeBlock {
    FreeBlock* next;
};
// Set once this thread's pool is gone (objects freed at exit after it go straight to the heap).
thread_local bool poolGone = false;
struct Pool {
    FreeBlock* heads[Classes] = {};
    ~Pool() {
        poolGone = true;
        for (FreeBlock*& head : heads)
            while (head) {
                FreeBlock* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
    }
};
thread_local Pool pool;
std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

}  // namespace

void* Object::operator new(std::size_t size) {
    std::size_t k = ClassOf(size);
    if (!Pooled || k >= Classes || poolGone) return ::operator new(size);
    FreeBlock*& head = pool.heads[k];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    return ::operator new((k + 1) * Granule);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t k = ClassOf(size);
    if (!Pooled || k >= Classes || poolGone) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    FreeBlock*& head = pool.heads[k];
    free->next = head;
    head = free;
}

}  // namespace Engine
