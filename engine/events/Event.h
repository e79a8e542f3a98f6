#pragma once
/// Multicast callbacks. Subscribe returns a move-only Connection that unsubscribes when it dies.
/// Emit walks a snapshot and skips slots removed meanwhile, so a handler may unsubscribe
/// (itself or others) during an emit.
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
        std::weak_ptr<State> weakState = state;
        std::weak_ptr<Slot> weakSlot = slot;
        return Connection([weakState, weakSlot] {
            auto s = weakState.lock();
            auto sl = weakSlot.lock();
            if (!s || !sl) return;
            sl->alive = false;
            std::erase(s->slots, sl);
        });
    }

    void Emit(Args... args) {
        auto snapshot = state->slots;  // handlers may subscribe or unsubscribe
        for (auto& slot : snapshot)
            if (slot->alive) slot->handler(args...);
    }
    void operator()(Args... args) { Emit(std::forward<Args>(args)...); }

    size_t SubscriberCount() const { return state->slots.size(); }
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
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace Engine
