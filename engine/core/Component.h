#pragma once
/// Components: the behaviour attached to a GameObject, with the usual lifecycle
///   Awake (created) -> OnEnable -> Start (before the first Update) -> Update / FixedUpdate /
///   LateUpdate -> OnDisable -> OnDestroy
/// and contact callbacks. A component owns its timed routines; deactivating its object stops them.
#include <string>
#include <type_traits>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace Engine {

class Component;
namespace Lifecycle {
void Touched(Component& c);
void Forget(Component& c);
void RoutineStarted(Component& c);
}  // namespace Lifecycle

class GameObject;
class Transform;
struct Collision2D;
class Collider2D;

/// Per-frame callbacks a component type overrides; the frame loop calls only those.
enum ComponentCallback : unsigned char {
    CallsUpdate = 1,
    CallsFixedUpdate = 2,
    CallsLateUpdate = 4,
    CallsAll = 7,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;

    /// The component's own flag.
    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    /// Enabled and on an object active in the hierarchy: the lifecycle is running.
    bool isActiveAndEnabled() const { return live; }

    template <class T>
    T* GetComponent() const;

    // --- Lifecycle (override what you need) ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    /// Serialised fields (scene files, Instantiate, debug overlay).
    virtual void Fields(FieldVisitor&) {}

    // --- Routines ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const { return routines.IsRunning(handle); }
    RoutineRunner& Routines() { return routines; }

    // --- Engine-internal ---
    unsigned char Callbacks() const { return callbacks; }
    void SetCallbacks(unsigned char mask) { callbacks = mask; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class FrameLoop;
    friend void Lifecycle::Touched(Component&);
    friend void Lifecycle::Forget(Component&);
    friend void Lifecycle::RoutineStarted(Component&);
    GameObject* owner = nullptr;
    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    bool live = false;  // OnEnable called and OnDisable not yet
    unsigned char callbacks = CallsAll;  // until the type is known, assume all
    RoutineRunner routines;
    // Where the frame loop's lists put it: after every component of objects earlier in its
    // scene's list, and of earlier components on its object.
    unsigned long long order = 0;
    // Stamps of the lifecycle's lists of touched components and routine starters.
    unsigned long long touchedStamp = 0, startedStamp = 0;
};

namespace Detail {
// An override shows as a member pointer of a class other than Component. One that cannot be
// named from here (declared private) counts as an override: calling it is the safe side.
#define CRAGLINE_OVERRIDES(Name)                                                                  \
    template <class T, class = void>                                                            \
    struct Overrides##Name : std::true_type {};                                                 \
    template <class T>                                                                          \
    struct Overrides##Name<T, std::void_t<decltype(&T::Name)>>                                  \
        : std::bool_constant<!std::is_same_v<decltype(&T::Name), void (Component::*)()>> {};
CRAGLINE_OVERRIDES(Update)
CRAGLINE_OVERRIDES(FixedUpdate)
CRAGLINE_OVERRIDES(LateUpdate)
#undef CRAGLINE_OVERRIDES
}  // namespace Detail

/// The per-frame callbacks type T overrides.
template <class T>
constexpr unsigned char CallbacksOf() {
    return (Detail::OverridesUpdate<T>::value ? CallsUpdate : 0) |
           (Detail::OverridesFixedUpdate<T>::value ? CallsFixedUpdate : 0) |
           (Detail::OverridesLateUpdate<T>::value ? CallsLateUpdate : 0);
}

}  // namespace Engine
