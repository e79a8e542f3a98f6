#pragma once
/// Timed routines: C++20 coroutines owned by a component.
///
///   Routine Blink() { co_await WaitForSeconds(0.5f); ... }
///   RoutineHandle h = StartRoutine(Blink());
///
/// A routine runs at once up to its first wait, then resumes in the routine phase of a later frame.
/// Every wait, even of 0 seconds, lasts at least until the next frame. A routine whose owner is
/// destroyed or deactivated is dropped and never resumes.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Routine;

namespace Detail {
/// Coroutine frames come from blocks kept for reuse, by size, so that a routine started during
/// play allocates nothing once one of its size has ended before.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame) noexcept;
/// Blocks kept for reuse on this thread.
std::size_t KeptRoutineFrames();
}  // namespace Detail

/// What a suspended routine waits for; checked once per frame.
struct WaitState {
    enum class Kind { None, GameTime, RealTime, Frame, Until, Child } kind = Kind::None;
    double until = 0;
    uint64_t afterFrame = 0;
    std::function<bool()> condition;
    std::shared_ptr<bool> childDone;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        // Made only when a parent awaits this routine (it outlives the frame).
        std::shared_ptr<bool> done;
        static void* operator new(std::size_t size) { return Detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame) noexcept { Detail::FreeRoutineFrame(frame); }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            if (done) *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }

    Handle Release() { return std::exchange(handle, {}); }
    explicit operator bool() const { return static_cast<bool>(handle); }

    Handle& RawHandle() { return handle; }

private:
    Handle handle;
};

/// `co_await child` runs the child routine (owned by the same component) and waits for it to end.
struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent);
    void await_resume() noexcept {}
};
inline ChildAwaiter operator co_await(Routine&& r) { return ChildAwaiter{std::move(r)}; }

/// Opaque handle of a started routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Runs the routines of one owner. Used by Component; also usable on its own in tests.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner() { StopAll(); }

    RoutineHandle Start(Routine routine);
    /// Starts a routine that the routine resuming now awaits; stopping that one stops it too.
    RoutineHandle StartChild(Routine routine);
    void Stop(RoutineHandle h);
    void StopAll();
    bool IsRunning(RoutineHandle h) const;
    bool Empty() const { return entries.empty(); }
    /// Resumes every routine whose wait has ended.
    void Tick();

    /// Set by ChildAwaiter: the runner that is resuming a routine right now.
    static RoutineRunner* Current();

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;
        bool stopped = false;
        uint64_t parent = 0;  // the routine that awaits this one
    };
    bool Ready(const WaitState& w) const;
    void Resume(Entry& e);
    void Compact();

    std::vector<Entry> entries;
    std::vector<Routine::Handle> spareDead;  // kept for Compact
    uint64_t nextId = 1;
    uint64_t resuming = 0;  // id of the routine of this runner running now
    int depth = 0;          // >0 while a routine of this runner runs
};

template <class P>
void ChildAwaiter::await_suspend(std::coroutine_handle<P> parent) {
    auto& w = parent.promise().wait;
    w = {};
    w.kind = WaitState::Kind::Child;
    auto& done = child.RawHandle().promise().done;
    if (!done) done = std::make_shared<bool>(false);
    w.childDone = done;
    RoutineRunner* runner = RoutineRunner::Current();
    if (runner) runner->StartChild(std::move(child));
}

// --- Awaiters ------------------------------------------------------------------------------

/// Base of the simple waits: fills the promise's WaitState and suspends.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (stops at time scale 0, stretches in slow motion).
WaitAwaiter WaitForSeconds(float seconds);
/// Waits `seconds` of real time.
WaitAwaiter WaitForRealSeconds(float seconds);
/// Waits one frame.
WaitAwaiter NextFrame();
/// Waits until `condition` is true (checked once per frame, from the next frame on).
WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace Engine
