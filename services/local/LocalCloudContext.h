#pragma once
/// What the local services share: where their files go, how they post a completion to the game
/// thread after some real time, and the trace row they all write.
#include <functional>
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct LocalCloudContext {
    /// Runs `action` on the game thread after `seconds` of real time (never at once).
    std::function<void(float seconds, std::function<void()> action)> post;
    /// Runs a callback of the game's; none calls it at once, on the game thread. The local SDK's
    /// worker-thread mode calls from the SDK thread instead, as a platform SDK does.
    std::function<void(std::function<void()> callback)> call;

    void Call(std::function<void()> callback) const {
        if (call)
            call(std::move(callback));
        else
            callback();
    }

    /// A file in the persistent data folder.
    static std::string PathOf(const std::string& fileName);
    /// Appends one JSON line to a file in the data folder.
    static void AppendLine(const std::string& fileName, const Engine::Json& record);
    /// A {"type":"cloud","service":...,"event":...} trace row.
    static void Trace(const char* service, const char* event, Engine::Json fields = Engine::Json::object());
};

}  // namespace Vintrel
