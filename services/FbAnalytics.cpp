#include "services/FbAnalytics.h"

#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"

namespace Vintrel {
namespace {

std::shared_ptr<FbAnalytics::Backend>& backend() {
    static std::shared_ptr<FbAnalytics::Backend> b;
    return b;
}

const bool resetRegistered = Engine::TestHooks::Add([] { backend().reset(); });

}  // namespace

void FbAnalytics::SetBackend(std::shared_ptr<Backend> b) { backend() = std::move(b); }

FbAnalytics::Backend* FbAnalytics::GetBackend() { return backend().get(); }

void FbAnalytics::LogEvent(const std::string& eventName) {
    auto b = backend();  // a handler may replace the backend while the event is sent
    if (!b) {
        Engine::Console::Log("Firebase not inited");
        return;
    }
    Engine::Console::Log("Logging firebase event " + eventName);
    b->LogEvent(eventName);
}

void FbAnalytics::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    auto b = backend();
    if (!b) {
        Engine::Console::Log("Firebase not inited");
        return;
    }
    Engine::Console::Log("Logging firebase event " + eventName + " with parameters");
    b->LogEvent(eventName, parameters);
}

}  // namespace Vintrel
