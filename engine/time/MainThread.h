#pragma once
/// The one way back to the game thread. Any thread may post an action; the frame loop runs
/// everything posted so far at the start of the next frame, before any of the frame's logic, in
/// the order it was posted. Web results and every callback of the advert network and the cloud
/// SDK come this way, so game code never runs on another thread and takes no locks.
///
/// `SdkThread` stands in for an SDK's own thread in the local services: what it is given runs on
/// a real second thread, and the next frame start waits until it has finished, so runs stay
/// the same from one time to the next.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Engine {

class MainThreadDispatcher {
public:
    /// Any thread. The action runs on the game thread at the start of the next frame (an action
    /// posted while the pending ones run waits for the frame after).
    void Post(std::function<void()> action);
    /// Game thread: runs what was posted before this call, in order.
    void RunPending();
    /// True on the thread that runs the frames.
    bool IsGameThread() const;
    /// Actions waiting for the next frame.
    size_t PendingCount() const;
    /// Drops everything pending without running it (tests' engine reset).
    void Clear();
};

MainThreadDispatcher& MainThread();

/// A thread that runs what it is given one after another, the way an SDK calls back on its own
/// thread. What it has run is destroyed on the game thread, never on the worker.
class CallbackThread {
public:
    /// Game thread: queues `job` for the worker (started on first use).
    void Run(std::function<void()> job);
    /// Game thread: waits until the worker has run everything given so far.
    void WaitIdle();
    /// Waits, then stops and joins the worker.
    void Shutdown();
    CallbackThread();
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    struct State;

private:
    std::unique_ptr<State> state;
};

/// The worker the local advert network and cloud SDK use in their worker-thread mode.
CallbackThread& SdkThread();

/// Puts every local stand-in of an outside SDK in its worker-thread mode for the whole run
/// (tests under CRAGLINE_SDK_WORKER=1, developers trying a platform SDK's threading).
void SetLocalSdksCallFromWorker(bool fromWorker);
bool LocalSdksCallFromWorker();

namespace Detail {
// A callback argument kept until the game thread runs the callback. A pointer argument (an
// error or status the SDK owns) is copied, since it will be gone by then.
template <class T>
struct Carried {
    using Stored = std::decay_t<T>;
    static Stored Keep(T v) { return Stored(std::forward<T>(v)); }
    static const Stored& Give(const Stored& s) { return s; }
};
template <class T>
struct Carried<const T*> {
    using Stored = std::optional<T>;
    static Stored Keep(const T* p) { return p ? Stored(*p) : std::nullopt; }
    static const T* Give(const Stored& s) { return s ? &*s : nullptr; }
};

/// Holds a game callback so that it is destroyed on the game thread, whoever drops it last.
template <class Fn>
std::shared_ptr<Fn> GameThreadOwned(Fn fn) {
    return std::shared_ptr<Fn>(new Fn(std::move(fn)), [](Fn* p) {
        if (MainThread().IsGameThread())
            delete p;
        else
            MainThread().Post([p] { delete p; });
    });
}
}  // namespace Detail

/// Wraps a game callback for an outside service: calling the result from any thread posts the
/// call, with copies of its arguments, to the game thread.
template <class... Args>
std::function<void(Args...)> OnMainThread(std::type_identity_t<std::function<void(Args...)>> callback) {
    if (!callback) return nullptr;
    auto shared = Detail::GameThreadOwned(std::move(callback));
    return [shared](Args... args) {
        MainThread().Post([shared, kept = std::make_tuple(Detail::Carried<Args>::Keep(std::forward<Args>(args))...)] {
            std::apply([&](const auto&... a) { (*shared)(Detail::Carried<Args>::Give(a)...); }, kept);
        });
    };
}

}  // namespace Engine
