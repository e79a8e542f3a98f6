#pragma once
/// Identity of engine objects: every GameObject and Component has an ObjectId (index + generation)
/// and can be reached through a weak Ref<T> that reads as empty once the target is freed.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace Engine {

struct ObjectId {
    uint32_t index = 0;  // 0 is "none"
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object;

namespace ObjectSlots {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // while free: the next free slot (0 ends the list)
};
/// A slot map: freed slots bump their generation so stale ids never resolve. Slot 0 is "none".
/// Plain data, constant-initialised and never freed, so objects made during static initialisation
/// or freed at exit find it; looked up inline because every Ref reads it.
struct Table {
    Slot* slots = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    uint32_t firstFree = 0;
    uint64_t freed = 0;
};
extern constinit Table table;
}  // namespace ObjectSlots

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Objects and components come from blocks kept per size on this thread: a level's load makes
    /// hundreds and tears down the last level's as many, so a load after the first takes the blocks
    /// the last one freed instead of asking the heap for each.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    ObjectId Id() const { return id; }
    /// True once Destroy was asked for; the object is freed at the end of the frame.
    bool IsDestroying() const { return destroying; }

    /// Looks an id up; null when the object has been freed.
    static Object* Find(ObjectId id) {
        const ObjectSlots::Table& t = ObjectSlots::table;
        if (id.index == 0 || id.index >= t.size) return nullptr;
        const ObjectSlots::Slot& s = t.slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

protected:
    friend class Scene;
    friend class SceneManager;
    bool destroying = false;

private:
    ObjectId id;
};

/// Weak handle. Holds an id and answers null once the target is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}

    T* Get() const {
        Object* o = Object::Find(id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id == o.id; }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id; }
    void SetId(ObjectId newId) { id = newId; }
    void Reset() { id = {}; }

private:
    ObjectId id;
};

}  // namespace Engine
