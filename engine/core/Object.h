#pragma once
/// Identity of engine objects: every GameObject and Component has an ObjectId (index + generation)
/// and can be reached through a weak Ref<T> that reads as empty once the target is freed.
#include <cstdint>
#include <string>

namespace Engine {

struct ObjectId {
    uint32_t index = 0;  // 0 is "none"
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    /// True once Destroy was asked for; the object is freed at the end of the frame.
    bool IsDestroying() const { return destroying; }

    /// Looks an id up; null when the object has been freed.
    static Object* Find(ObjectId id);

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
