#pragma once
/// The listener list of a control (a button's onClick, a slider's onValueChanged). Code adds
/// listeners and may clear them all, as menus do when they rewire a button. Invoke walks a
/// snapshot, so a listener may add or remove listeners (itself included) while it runs.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        auto slot = std::make_shared<Slot>(Slot{++lastId, std::move(listener), true});
        slots.push_back(slot);
        return slot->id;
    }
    void RemoveListener(int id) {
        for (auto& s : slots)
            if (s->id == id) s->alive = false;
        std::erase_if(slots, [id](auto& s) { return s->id == id; });
    }
    void RemoveAllListeners() {
        for (auto& s : slots) s->alive = false;
        slots.clear();
    }
    void Invoke(Args... args) {
        auto snapshot = slots;
        for (auto& s : snapshot)
            if (s->alive) s->listener(args...);
    }
    size_t ListenerCount() const { return slots.size(); }

private:
    struct Slot {
        int id;
        Listener listener;
        bool alive;
    };
    std::vector<std::shared_ptr<Slot>> slots;
    int lastId = 0;
};

}  // namespace Engine
