#include "engine/routine/Routine.h"

#include <algorithm>
#include <new>
#include <utility>

#include <sanitizer/asan_interface.h>  // no-ops unless built with AddressSanitizer

#include "engine/time/Clock.h"

namespace Engine {
namespace {
RoutineRunner* currentRunner = nullptr;

WaitState Timed(WaitState::Kind kind, float seconds) {
    WaitState w;
    w.kind = kind;
    const Clock& c = Time();
    w.until = (kind == WaitState::Kind::GameTime ? c.Time() : c.RealTimeSinceStart()) + seconds;
    w.afterFrame = c.FrameCount();
    return w;
}
}  // namespace

WaitAwaiter WaitForSeconds(float seconds) { return {Timed(WaitState::Kind::GameTime, seconds)}; }
WaitAwaiter WaitForRealSeconds(float seconds) { return {Timed(WaitState::Kind::RealTime, seconds)}; }

WaitAwaiter NextFrame() {
    WaitState w;
    w.kind = WaitState::Kind::Frame;
    w.afterFrame = Time().FrameCount();
    return {std::move(w)};
}

WaitAwaiter WaitUntil(std::function<bool()> condition) {
    WaitState w;
    w.kind = WaitState::Kind::Until;
    w.afterFrame = Time().FrameCount();
    w.condition = std::move(condition);
    return {std::move(w)};
}

namespace Detail {
namespace {
// Blocks in steps of 64 bytes up to 2 KiB, each with a header naming its size class; larger
// frames go straight to the heap. Plain data, valid for the whole life of the thread, so a
// frame freed during the thread's (or the program's) teardown still finds it.
constexpr std::size_t kStep = 64, kClasses = 32, kHeader = alignof(std::max_align_t);
struct FreeBlock {
    FreeBlock* next;
};
struct Pool {
    FreeBlock* lists[kClasses];
    std::size_t kept;
    bool closed;  // the thread is ending: blocks go back to the heap
};
thread_local constinit Pool pool{};
// Hands the kept blocks back when the thread ends.
struct PoolCloser {
    ~PoolCloser() {
        pool.closed = true;
        for (FreeBlock*& list : pool.lists)
            while (FreeBlock* b = list) {
                list = b->next;
                ASAN_UNPOISON_MEMORY_REGION(b, kHeader + static_cast<std::size_t>(&list - pool.lists) * kStep);
                ::operator delete(b);
            }
        pool.kept = 0;
    }
};
thread_local PoolCloser closer;
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    std::size_t cls = (size + kStep - 1) / kStep;  // 1 .. ; 0 marks a frame from the heap
    if (cls >= kClasses || pool.closed) cls = 0;
    unsigned char* block;
    if (cls != 0 && pool.lists[cls]) {
        FreeBlock* b = pool.lists[cls];
        ASAN_UNPOISON_MEMORY_REGION(b, kHeader + cls * kStep);
        pool.lists[cls] = b->next;
        --pool.kept;
        block = reinterpret_cast<unsigned char*>(b);
    } else {
        if (cls != 0) (void)&closer;  // registers the closer on this thread's first block
        block = static_cast<unsigned char*>(::operator new(kHeader + (cls != 0 ? cls * kStep : size)));
    }
    *reinterpret_cast<std::size_t*>(block) = cls;
    return block + kHeader;
}

void FreeRoutineFrame(void* frame) noexcept {
    if (!frame) return;
    unsigned char* block = static_cast<unsigned char*>(frame) - kHeader;
    std::size_t cls = *reinterpret_cast<std::size_t*>(block);
    if (cls == 0 || pool.closed) {
        ::operator delete(block);
        return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(block);
    b->next = pool.lists[cls];
    pool.lists[cls] = b;
    ++pool.kept;
    // A kept block reads as freed memory to AddressSanitizer until it is handed out again, so
    // a routine frame used after its end is still caught.
    ASAN_POISON_MEMORY_REGION(block + sizeof(FreeBlock), kHeader + cls * kStep - sizeof(FreeBlock));
}

std::size_t KeptRoutineFrames() { return pool.kept; }
}  // namespace Detail

namespace {
// Lists with room, given back by runners whose routines all ended, so that a component's first
// routine in play takes room an earlier runner had instead of asking the heap.
constexpr std::size_t kKeptLists = 256;
template <class T>
std::vector<std::vector<T>>& KeptRoom() {
    // Never freed: a runner may give its room back while the thread (or the program) ends.
    static thread_local auto* lists = [] {
        auto* made = new std::vector<std::vector<T>>();
        made->reserve(kKeptLists);
        return made;
    }();
    return *lists;
}
template <class T>
void TakeRoom(std::vector<T>& list) {
    if (list.capacity() != 0) return;
    auto& lists = KeptRoom<T>();
    if (lists.empty()) {
        list.reserve(4);  // a first runner: room for a few at once, in one block
        return;
    }
    list.swap(lists.back());
    lists.pop_back();
}
template <class T>
void GiveRoom(std::vector<T>& list) {
    if (list.capacity() == 0) return;
    list.clear();
    auto& lists = KeptRoom<T>();
    if (lists.size() >= kKeptLists) return;  // enough kept: this one goes back to the heap with its runner
    lists.emplace_back().swap(list);
}
/// A runner with nothing left hands its lists' room on to the next runner that starts one
/// (unless a routine destroyed on the way started another in it).
template <class E, class H>
void GiveBackIfIdle(std::vector<E>& entries, std::vector<H>& spare, int depth) {
    if (!entries.empty() || depth != 0) return;
    GiveRoom(entries);
    GiveRoom(spare);
}
}  // namespace

RoutineRunner* RoutineRunner::Current() { return currentRunner; }

RoutineHandle RoutineRunner::Start(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint64_t id = nextId++;
    TakeRoom(entries);
    entries.push_back({id, h});
    Resume(entries.back());
    return {id};
}

RoutineHandle RoutineRunner::StartChild(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint64_t id = nextId++;
    TakeRoom(entries);
    entries.push_back({id, h, false, resuming});
    Resume(entries.back());
    return {id};
}

bool RoutineRunner::Ready(const WaitState& w) const {
    const Clock& c = Time();
    if (w.kind != WaitState::Kind::Child && c.FrameCount() <= w.afterFrame) return false;
    switch (w.kind) {
        case WaitState::Kind::None:
        case WaitState::Kind::Frame:
            return true;
        case WaitState::Kind::GameTime:
            return c.Time() + 1e-9 >= w.until;
        case WaitState::Kind::RealTime:
            return c.RealTimeSinceStart() + 1e-9 >= w.until;
        case WaitState::Kind::Until:
            return !w.condition || w.condition();
        case WaitState::Kind::Child:
            return !w.childDone || *w.childDone;
    }
    return true;
}

void RoutineRunner::Resume(Entry& entry) {
    // The entry may move while the routine runs (it can start children), so keep the id.
    uint64_t id = entry.id;
    Routine::Handle h = entry.handle;
    RoutineRunner* previous = currentRunner;
    uint64_t previousId = std::exchange(resuming, id);
    currentRunner = this;
    ++depth;
    h.resume();
    --depth;
    currentRunner = previous;
    resuming = previousId;
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it != entries.end() && h.done()) it->stopped = true;
    if (depth == 0) Compact();
}

void RoutineRunner::Tick() {
    // Index loop: routines may start others while we walk.
    ++depth;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].stopped) continue;
        if (!Ready(entries[i].handle.promise().wait)) continue;
        Resume(entries[i]);
    }
    --depth;
    if (depth == 0) Compact();
}

void RoutineRunner::Stop(RoutineHandle h) {
    for (auto& e : entries)
        if (e.id == h.id) e.stopped = true;
    // A child awaited by a stopped routine goes too: it may point into its parent's frame.
    for (bool more = true; more;) {
        more = false;
        for (auto& e : entries) {
            if (e.stopped || !e.parent) continue;
            auto p = std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.id == e.parent; });
            if (p != entries.end() && p->stopped) e.stopped = more = true;
        }
    }
    if (depth == 0) Compact();
}

void RoutineRunner::StopAll() {
    for (auto& e : entries) e.stopped = true;
    if (depth == 0) Compact();
    GiveBackIfIdle(entries, spareDead, depth);  // a runner going away leaves its room to the next
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == h.id && !e.stopped; });
}

void RoutineRunner::Compact() {
    // A frame is destroyed only when no routine of this runner is on the stack. Destroying one
    // runs its locals' destructors, which may come back here: the handles are taken out first,
    // into a list kept between calls (a call from inside gets an empty one of its own).
    if (std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.stopped; })) return;
    std::vector<Routine::Handle> dead = std::move(spareDead);
    dead.clear();
    TakeRoom(dead);
    std::erase_if(entries, [&](const Entry& e) {
        if (!e.stopped) return false;
        dead.push_back(e.handle);
        return true;
    });
    for (auto h : dead) h.destroy();
    dead.clear();
    if (dead.capacity() > spareDead.capacity()) std::swap(spareDead, dead);
    GiveRoom(dead);
    GiveBackIfIdle(entries, spareDead, depth);
}

}  // namespace Engine
