#include "engine/time/MainThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {

struct DispatcherState {
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    // pending.size(), written under the lock: a frame start with nothing posted takes no lock.
    std::atomic<size_t> posted{0};
    // The thread that runs the frames: the one that last ran the pending actions.
    std::atomic<std::thread::id> gameThread{std::this_thread::get_id()};
};

DispatcherState& D() {
    // Never destroyed: callbacks still queued at exit post their own deletion while the
    // statics go away, and a worker may still post during shutdown.
    static auto* d = new DispatcherState;
    return *d;
}

}  // namespace

struct CallbackThread::State {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    // Jobs the worker has run, handed back so the game thread destroys what they hold.
    std::vector<std::function<void()>> finished;
    // Set when a job is given, cleared once a wait found everything run and handed back: most
    // frames nothing was given and the wait takes no lock.
    std::atomic<bool> given{false};
    bool running = false;
    bool stopping = false;
    std::thread worker;
};

namespace {

const bool resetHook = TestHooks::Add([] {
    SdkThread().WaitIdle();
    MainThread().Clear();
});

}  // namespace

MainThreadDispatcher& MainThread() {
    static MainThreadDispatcher dispatcher;
    D();
    return dispatcher;
}

void MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action) return;
    DispatcherState& d = D();
    std::lock_guard lock(d.mutex);
    d.pending.push_back(std::move(action));
    d.posted.store(d.pending.size(), std::memory_order_release);
}

void MainThreadDispatcher::RunPending() {
    // What the SDK thread was given last frame has reached the queue before the frame starts.
    SdkThread().WaitIdle();
    DispatcherState& d = D();
    // Nothing posted (the SDK thread's posts are seen: its wait above synchronised with it) and
    // the same game thread as last frame: nothing to run or note.
    const std::thread::id self = std::this_thread::get_id();
    if (d.posted.load(std::memory_order_acquire) == 0 && d.gameThread.load(std::memory_order_relaxed) == self) return;
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(d.mutex);
        d.gameThread.store(self, std::memory_order_relaxed);
        ready.swap(d.pending);
        d.posted.store(0, std::memory_order_relaxed);
    }
    for (auto& action : ready) action();
}

bool MainThreadDispatcher::IsGameThread() const {
    DispatcherState& d = D();
    std::lock_guard lock(d.mutex);
    return d.gameThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

size_t MainThreadDispatcher::PendingCount() const {
    DispatcherState& d = D();
    std::lock_guard lock(d.mutex);
    return d.pending.size();
}

void MainThreadDispatcher::Clear() {
    DispatcherState& d = D();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(d.mutex);
        dropped.swap(d.pending);
        d.posted.store(0, std::memory_order_relaxed);
    }
    // Destroyed outside the lock: a dropped action may hold a callback whose deleter posts.
}

// --- CallbackThread ---------------------------------------------------------------------------

namespace {
void WorkerMain(CallbackThread::State& w) {
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.work.wait(lock, [&] { return w.stopping || !w.queue.empty(); });
        if (w.queue.empty()) return;  // stopping with nothing left
        std::function<void()> job = std::move(w.queue.front());
        w.queue.pop_front();
        w.running = true;
        lock.unlock();
        job();
        lock.lock();
        w.finished.push_back(std::move(job));
        w.running = false;
        if (w.queue.empty()) w.idle.notify_all();
    }
}
}  // namespace

void CallbackThread::Run(std::function<void()> job) {
    State& w = *state;
    std::lock_guard lock(w.mutex);
    if (!w.worker.joinable()) {
        w.stopping = false;
        w.worker = std::thread([&w] { WorkerMain(w); });
    }
    w.given.store(true, std::memory_order_relaxed);
    w.queue.push_back(std::move(job));
    w.work.notify_one();
}

void CallbackThread::WaitIdle() {
    State& w = *state;
    // A clear flag: nothing was given since the last wait found everything run (a job can give
    // another only while it runs, and then the flag is still set).
    if (!w.given.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> done;
    {
        std::unique_lock lock(w.mutex);
        w.idle.wait(lock, [&] { return w.queue.empty() && !w.running; });
        done.swap(w.finished);
        w.given.store(false, std::memory_order_relaxed);
    }
}

void CallbackThread::Shutdown() {
    State& w = *state;
    WaitIdle();
    {
        std::lock_guard lock(w.mutex);
        w.stopping = true;
    }
    w.work.notify_all();
    if (w.worker.joinable()) w.worker.join();
}

CallbackThread::CallbackThread() : state(std::make_unique<State>()) {}
CallbackThread::~CallbackThread() { Shutdown(); }

namespace {
std::atomic<bool> localSdksFromWorker{false};
}  // namespace

void SetLocalSdksCallFromWorker(bool fromWorker) { localSdksFromWorker = fromWorker; }
bool LocalSdksCallFromWorker() { return localSdksFromWorker; }

CallbackThread& SdkThread() {
    static CallbackThread thread;
    return thread;
}

}  // namespace Engine
