#pragma once
/// Requests that belong to one owner: whatever is still under way when the owner goes is
/// cancelled, so no answer reaches a callback whose owner is gone. The callbacks hold no pointer
/// to the owner.
#include <memory>
#include <set>
#include <utility>

#include "engine/http/Http.h"

namespace Engine::Http {

class RequestGroup {
public:
    RequestGroup() = default;
    ~RequestGroup() {
        for (RequestId id : *running) Cancel(id);
    }
    RequestGroup(const RequestGroup&) = delete;
    RequestGroup& operator=(const RequestGroup&) = delete;

    /// Sends through `send` (given the callback to pass on) and keeps the request until it
    /// answers; `done` then gets the response.
    template <class Send>
    RequestId Track(Send&& send, Callback done) {
        auto id = std::make_shared<RequestId>(0);
        *id = send([pending = running, id, done = std::move(done)](const Response& response) {
            pending->erase(*id);
            if (done) done(response);
        });
        running->insert(*id);
        return *id;
    }

private:
    std::shared_ptr<std::set<RequestId>> running = std::make_shared<std::set<RequestId>>();
};

}  // namespace Engine::Http
