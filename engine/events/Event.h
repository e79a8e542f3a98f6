#pragma once
/// Multicast callbacks. Subscribe returns a move-only Connection that unsubscribes when it dies.
/// Emit calls the subscribers there were when it began, skipping any removed meanwhile, so a
/// handler may subscribe, unsubscribe (itself or others) or emit again during an emit. Slots
/// removed during an emit are erased when the outermost emit ends, so an emit allocates nothing.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect(std::move(disconnect)) {}
    Connection(Connection&& o) noexcept : disconnect(std::exchange(o.disconnect, nullptr)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            disconnect = std::exchange(o.disconnect, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect) std::exchange(disconnect, nullptr)();
    }
    bool Connected() const { return static_cast<bool>(disconnect); }

private:
    std::function<void()> disconnect;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Connection Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        state->slots.push_back(slot);
        ++state->alive;
        std::weak_ptr<State> weakState = state;
        std::weak_ptr<Slot> weakSlot = slot;
        return Connection([weakState, weakSlot] {
            auto s = weakState.lock();
            auto sl = weakSlot.lock();
            if (!s || !sl || !sl->alive) return;
            sl->alive = false;
            --s->alive;
            if (s->emitting > 0)
                s->removedDuringEmit = true;  // the emits on the stack still walk the list
            else
                std::erase(s->slots, sl);
        });
    }

    void Emit(Args... args) {
        // Held so that a handler may reset or destroy the event while the walk goes on.
        std::shared_ptr<State> s = state;
        struct Walk {
            State& s;
            explicit Walk(State& st) : s(st) { ++s.emitting; }
            ~Walk() {
                if (--s.emitting == 0 && s.removedDuringEmit) {
                    s.removedDuringEmit = false;
                    std::erase_if(s.slots, [](const std::shared_ptr<Slot>& sl) { return !sl->alive; });
                }
            }
        } walk(*s);
        // Subscribers added by a handler sit past `n` and wait for the next emit; none is erased
        // while an emit runs, so the indices hold.
        for (size_t i = 0, n = s->slots.size(); i < n; ++i) {
            Slot& slot = *s->slots[i];
            if (slot.alive) slot.handler(args...);
        }
    }
    void operator()(Args... args) { Emit(std::forward<Args>(args)...); }

    size_t SubscriberCount() const { return state->alive; }
    /// Drops every subscriber (used between tests; existing connections become no-ops).
    void Reset() {
        for (auto& slot : state->slots) slot->alive = false;
        state = std::make_shared<State>();
    }

private:
    struct Slot {
        Handler handler;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        size_t alive = 0;
        int emitting = 0;
        bool removedDuringEmit = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace Engine
